/*
 * Follows reward icons and dropped items from launch to arrival, checking the sprite chosen, the
 * callback count and what becomes of the object afterwards. Reward icons come from a registered
 * template, either instantiated directly or spawned by a pool, while drops are components on plain
 * objects. Arrival runs the caller's callback; a pooled flight relies on that callback to hand its
 * object back, whereas the other flights remove themselves.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "foundation/SmartPool.h"
#include "shell/CurveMove.h"
#include "shell/FlyEffects.h"
#include "shell/ShellScenes.h"
#include "tests/support/HeadlessWorld.h"

namespace {

class Fly : public HeadlessTest {
 protected:
  // Templates are looked up in the world's catalogue, so the shell scenes must be registered
  // before a test instantiates one.
  void SetUp() override { ShellScenes::Register(world().GetCatalogue()); }
};

TEST_F(Fly, RewardIconsNameTheirSpritesByTheWordOrTheId) {
  struct Case {
    const char* id;
    // Only Coin has a sprite word of its own, gold; the other rows append the id unchanged to
    // "icon_".
    const char* sprite;
  } cases[] = {{"Coin", "icon_gold"}, {"Gem", "icon_Gem"}, {"Energy", "icon_Energy"}, {"Exp", "icon_Exp"},
               {"101_1_2", "icon_101_1_2"}};
  for (const auto& c : cases) {
    auto* go = world().Instantiate(ItemDoneTaskController::kTemplate);
    go->GetComponent<ItemDoneTaskController>()->SetUpData(c.id, {5, 5, 0}, nullptr, false, false);
    EXPECT_EQ(go->GetComponent<engine::Image>()->sprite, c.sprite) << c.id;
    world().DestroyImmediate(go);
  }
}

TEST_F(Fly, ARewardIconPopsInAndArrivesWithItsCallback) {
  auto* go = world().Instantiate(ItemDoneTaskController::kTemplate);
  int arrivals = 0;
  go->GetComponent<ItemDoneTaskController>()->SetUpData("Coin", {5, 5, 0}, [&] { ++arrivals; }, true, false);
  EXPECT_FLOAT_EQ(go->localScale.x, 0);
  hw.Advance(0.3);
  // The pop overshoots full size before settling, hence a scale above 1.05.
  EXPECT_GT(go->localScale.x, 1.05f);
  hw.Advance(3);
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(world().FindObjectsOfType<ItemDoneTaskController>().size(), 0u);
}

TEST_F(Fly, ADropNextToItsTargetOnlyWaitsThenCallsBackAndGoes) {
  auto* go = world().CreateObject("Drop");
  // About 0.54 units from the target, since 0.25 + 0.04 = 0.29 under the root. That is close
  // enough for the drop to stay where it is.
  go->localPosition = {0.5f, 0.2f, 0};
  auto* drop = go->AddComponent<DropItemFly>();
  int calls = 0;
  drop->DOMove({0, 0}, 1, [&] { ++calls; });
  hw.Step(1);
  EXPECT_FLOAT_EQ(go->WorldPosition().x, 0.5f);
  hw.Advance(0.1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(world().FindByPath("Drop"), nullptr);
}

TEST_F(Fly, ADropEndsNearItsTargetAndAVeryFastOneStillStops) {
  // At speed 500 a single frame can carry the drop far beyond its target, so arrival must not
  // depend on landing close to it. Exactly one callback shows that the flight ended.
  for (float speed : {1.f, 500.f}) {
    auto* go = world().CreateObject("Drop");
    go->localPosition = {0, 10, 0};
    int calls = 0;
    go->AddComponent<DropItemFly>()->DOMove({4, 0}, speed, [&] { ++calls; });
    hw.Advance(5);
    EXPECT_EQ(calls, 1) << speed;
  }
  // At t = 0.5 the weights are 0.25, 0.5 and 0.25, with the control point second: x = 0.5*2 +
  // 0.25*4 = 2 and y = 0.5*4 = 2.
  auto p = DropItemFly::CalculateQuadraticBezierPoint(0.5f, {0, 0, 0}, {2, 4, 0}, {4, 0, 0});
  EXPECT_FLOAT_EQ(p.x, 2);
  EXPECT_FLOAT_EQ(p.y, 2);
}

TEST_F(Fly, APooledFlightThatDespawnsItselfCanBeSpawnedAgain) {
  auto* pool = world().CreateObject("Pool")->AddComponent<SmartPool>();
  hw.Step(1);
  auto* go = pool->Spawn(ItemDoneTaskController::kTemplate, nullptr);
  ASSERT_NE(go, nullptr);
  engine::Ref<engine::GameObject> ref(go);
  go->GetComponent<ItemDoneTaskController>()->SetUpDataAjust("Gem", {3, 0, 0}, [ref] { SmartPool::ReturnToPool(ref.Get()); });
  hw.Advance(3);
  // The flight must leave the object alive after its callback, otherwise the pool would hold a
  // destroyed one.
  ASSERT_NE(ref.Get(), nullptr);
  EXPECT_FALSE(go->ActiveSelf());
  auto* again = pool->Spawn(ItemDoneTaskController::kTemplate, nullptr);
  EXPECT_EQ(again, go);
}

TEST_F(Fly, AutoDespawnReturnsItsObjectAfterEachEnable) {
  auto* go = world().CreateObject("Effect");
  // Adding the component while inactive lets the time be set before the first enable starts the
  // countdown.
  go->SetActive(false);
  go->AddComponent<AutoDespawnObject>()->timeToDespawn = 0.5f;
  go->SetActive(true);
  hw.Advance(0.4);
  EXPECT_TRUE(go->ActiveSelf());
  hw.Advance(0.2);
  EXPECT_FALSE(go->ActiveSelf());
  go->SetActive(true);
  hw.Advance(0.6);
  EXPECT_FALSE(go->ActiveSelf());
}

}  // namespace
