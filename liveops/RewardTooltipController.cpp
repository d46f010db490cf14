/*
 * Fills and animates a tooltip that the next touch destroys. Callers use Spawn, test the result
 * for null, then call one Init. Each Init runs Place first, which empties the old content and
 * notes the frame, then adds its text or cells and ends with Grow.
 */
#include "liveops/RewardTooltipController.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "liveops/LiveopsUi.h"

RewardTooltipController* RewardTooltipController::Spawn(engine::GameObject* parent) {
  auto& world = engine::World::Current();
  if (!world.GetCatalogue().HasTemplate(kTemplate)) {
    engine::Log::Warning("live-ops: no template " + std::string(kTemplate));
    return nullptr;
  }
  auto* go = world.Instantiate(kTemplate, parent);
  // Null also comes back when the clone could not be made or holds no controller.
  return go ? go->GetComponentInChildren<RewardTooltipController>(true) : nullptr;
}

void RewardTooltipController::Place(engine::Vec3 position) {
  openFrame_ = GetWorld().frameCount();
  cells_.clear();
  if (auto* content = tfContent.Get())
    for (auto& c : content->Children()) GetWorld().Destroy(c.get());
  if (auto* tip = goTooltip.Get()) tip->SetWorldPosition(position);
}

void RewardTooltipController::AddCell(const std::string& key, const std::string& label) {
  // Recorded before the content check, so Cells() lists the reward even if no cell object can be
  // made.
  cells_.emplace_back("icon_" + key, label);
  auto* content = tfContent.Get();
  if (!content) return;
  auto* cell = GetWorld().Instantiate(rewardElement, content);
  if (!cell) return;
  if (auto* img = cell->GetComponentInChildren<engine::Image>(true)) img->sprite = "icon_" + key;
  if (auto* t = cell->GetComponentInChildren<engine::Text>(true)) t->text = label;
}

// Overshoots to 1.2 in 0.3 s and settles at 1 in another 0.15 s. The second tween starts from a
// callback, so the Ref guards against a tooltip closed in between.
void RewardTooltipController::Grow(bool fromZero) {
  auto* tip = goTooltip.Get();
  if (!tip) return;
  if (fromZero) tip->localScale = {0, 0, 0};
  engine::Ref<engine::GameObject> ref(tip);
  engine::Tweens::Scale(tip, 1.2f, 0.3f).SetTarget(tip).OnComplete([ref] {
    if (auto* g = ref.Get()) engine::Tweens::Scale(g, 1.f, 0.15f).SetTarget(g);
  });
}

// A map yields its cells in key order with each key once; the vector overload keeps the caller's
// order and any duplicates.
void RewardTooltipController::Init(const std::map<std::string, int>& rewards, engine::Vec3 position) {
  Place(position);
  for (const auto& [key, amount] : rewards) AddCell(key, std::to_string(amount));
  Grow(true);
}

void RewardTooltipController::Init(const std::string& text, engine::Vec3 position) {
  Place(position);
  liveops_ui::SetText(txtTooltip, text);
  Grow(true);
}

void RewardTooltipController::Init(const std::vector<KeyValue>& rewards, engine::Vec3 position) {
  Place(position);
  for (const auto& kv : rewards) AddCell(kv.Key, kv.Value);
  Grow(false);
}

void RewardTooltipController::OnClickClose() { GetWorld().Destroy(gameObject()); }

void RewardTooltipController::Update() {
  if (GetWorld().frameCount() <= openFrame_) return;  // not the tap that opened it
  if (engine::Input::touchCount() > 0 || engine::Input::GetMouseButton(0)) OnClickClose();
}
