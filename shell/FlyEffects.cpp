/*
 * Creates item icons and flies them to a target. ItemDoneTaskController dresses its object through
 * DisplayItem and leaves the flight to CurveMove, whereas DropItemFly steps along its own curve
 * and destroys its object at the end. In both flights the callback runs on arrival, before the
 * object is removed. AutoDespawnObject instead gives its object back to the pool after a delay.
 */
#include "shell/FlyEffects.h"

#include <cmath>
#include <random>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "foundation/SmartPool.h"
#include "foundation/ToolHelper.h"
#include "shell/CurveMove.h"
#include "shell/DisplayItem.h"

namespace {
float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(ToolHelper::Random()); }
}  // namespace

engine::GameObject* ItemProp::Spawn(engine::Vec3 spawnPos, const std::string& itemId, const std::string& address) {
  auto& world = engine::World::Current();
  auto* go = world.Instantiate(address);
  if (!go) return nullptr;
  go->SetWorldPosition(spawnPos);
  auto* prop = go->GetComponent<ItemProp>();
  if (!prop) prop = go->AddComponent<ItemProp>();
  // Start builds the sprite name from this id, so it has to be set before Start runs.
  prop->itemId = itemId;
  return go;
}

void ItemProp::Start() {
  auto atlas = engine::SpriteAtlas::Load("Icon_Item");
  if (auto* r = icon.Get()) r->sprite = atlas.GetSprite("icon_" + itemId);
}

// Only "Coin" departs from the prefix rule; the other named ids give the same result as the last
// line would.
std::string ItemDoneTaskController::IconName(const std::string& ItemID) {
  if (ItemID == "Coin") return "icon_gold";
  if (ItemID == "Gem") return "icon_Gem";
  if (ItemID == "Energy") return "icon_Energy";
  if (ItemID == "Exp") return "icon_Exp";
  return "icon_" + ItemID;
}

void ItemDoneTaskController::SetUpData(const std::string& ItemID, engine::Vec3 FunitureTarget,
                                       std::function<void()> callback, bool ajustSpawnPos, bool isPooling) {
  auto* go = gameObject();
  if (auto* display = go->GetComponent<DisplayItem>()) display->SetUpData(IconName(ItemID), "", true);
  engine::Vec3 s = go->localScale;
  go->localScale = {0, 0, 0};
  // The second tween's delay equals the first one's length, so they run back to back: 0.3 s up to
  // 1.2 times the size, then 0.2 s down to the normal size.
  engine::Tweens::Scale(go, s * 1.2f, 0.3f).SetEase(engine::Ease::OutQuad).SetTarget(go);
  engine::Tweens::Scale(go, s, 0.2f).SetEase(engine::Ease::OutQuad).SetDelay(0.3f).SetTarget(go);
  engine::Vec3 offset{};
  // Moves the start up to 1.5 units left and up to 1.5 units up, so icons sent together spread
  // out.
  if (ajustSpawnPos) offset = {Uniform(-1.5f, 0), Uniform(0, 1.5f), 0};
  auto* move = go->GetComponent<CurveMove>();
  if (!move) move = go->AddComponent<CurveMove>();
  // CurveMove's own pop stays off: the scale is already zero here, and that pop could take zero as
  // the size to return to.
  move->SetUpData(FunitureTarget, go->WorldPosition() + offset, 1, 0.3f,
                  [callback] {
                    if (callback) callback();
                  },
                  false, isPooling);
}

void ItemDoneTaskController::SetUpDataAjust(const std::string& ItemID, engine::Vec3 FunitureTarget,
                                            std::function<void()> callback) {
  auto* go = gameObject();
  if (auto* display = go->GetComponent<DisplayItem>()) display->SetUpData(IconName(ItemID), "", true);
  auto* move = go->GetComponent<CurveMove>();
  if (!move) move = go->AddComponent<CurveMove>();
  // Here CurveMove does the pop and the random step, and the pooling flag keeps the object alive
  // after its arrival.
  move->SetUpData(FunitureTarget, go->WorldPosition(), 1, 0.3f, std::move(callback), true, true);
}

engine::Vec3 DropItemFly::CalculateQuadraticBezierPoint(float t, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2) {
  float u = 1 - t;
  // The three weights add up to 1: t = 0 gives p0, t = 1 gives p2, and t = 0.5 weighs the points
  // 0.25, 0.5 and 0.25.
  return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
}

void DropItemFly::DOMove(engine::Vec2 pos, float speed, std::function<void()> callback) {
  // A new move drops the flight in progress together with its callback.
  StopAllRoutines();
  StartRoutine(Fly(pos, speed, std::move(callback)));
}

engine::Routine DropItemFly::Fly(engine::Vec2 pos, float speed, std::function<void()> callback) {
  auto* go = gameObject();
  const engine::Vec3 a = go->WorldPosition();
  const engine::Vec3 end{pos.x, pos.y, 0};
  // The bend lies up to 6 units left of the middle: from (0, 3) to (4, 0) its x falls between -4
  // and 2 and its y is 1.
  const engine::Vec3 m{Uniform(-6, 0) + (a.x + pos.x) * 0.5f, (a.y + pos.y) / 3, 0};
  float t = 0;
  for (;;) {
    // The distance is tested before each step, so an object that starts within 1 unit of the
    // target finishes without moving.
    engine::Vec3 p = go->WorldPosition();
    float dx = p.x - pos.x, dy = p.y - pos.y;
    // A large speed can step past the stop zone: the curve ends at its target.
    if (std::sqrt(dx * dx + dy * dy) <= 1 || t > 1) break;
    engine::Vec3 b = CalculateQuadraticBezierPoint(t, a, m, end);
    b.z = 0;
    go->SetWorldPosition(b);
    // At speed 1 the whole curve takes half a second.
    t += static_cast<float>(engine::Time::deltaTime()) * speed * 2;
    co_await engine::NextFrame();
  }
  co_await engine::WaitForSeconds(0.05);
  if (callback) callback();
  GetWorld().Destroy(go);
}

void AutoDespawnObject::OnEnable() { StartRoutine(Wait()); }

engine::Routine AutoDespawnObject::Wait() {
  co_await engine::WaitForSeconds(timeToDespawn);
  SmartPool::ReturnToPool(gameObject());
}
