/*
 * Implements the longer panel helpers: a bar tween, delayed closing, and two routines that wait on
 * live-ops data. Work that outlasts the call holds engine objects through Ref and tests them on
 * use, as a panel may be closed meanwhile.
 */
#include "liveops/LiveopsUi.h"

#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "liveops/LiveopsController.h"
#include "services/APIController.h"

namespace liveops_ui {

void TweenWidth(const engine::Ref<engine::GameObject>& bar, float width, float duration) {
  auto* g = bar.Get();
  auto* rt = g ? g->GetComponent<engine::RectTransform>() : nullptr;
  if (!rt) return;
  engine::Ref<engine::RectTransform> ref(rt);
  engine::Tweens::To(
      [ref] { return ref.Get() ? ref.Get()->sizeDelta.x : 0.f; },
      [ref](float w) {
        if (auto* r = ref.Get()) r->sizeDelta.x = w;
      },
      width, duration)
      .SetTarget(g);
}

void Close(engine::GameObject* root, float delay) {
  if (!root) return;
  if (auto* anim = root->GetComponentInChildren<engine::Animator>(true)) anim->Play("Disappear");
  engine::World::Current().Destroy(root, delay);
}

// An empty list takes the same icon as a list of several.
std::string RewardIcon(const std::vector<KeyValue>& rewards) {
  if (rewards.size() == 1) return "icon_" + rewards[0].Key;
  return "icon_300_1_1";
}

engine::Routine CountDownTo(engine::Ref<engine::Text> text, engine::DateTime LiveopsController::*end,
                            double (*secondsLeft)(const engine::DateTime&)) {
  auto* lc = TryInstance<LiveopsController>();
  if (!lc) co_return;
  for (;;) {
    const double left = secondsLeft(lc->*end);
    // Zero is still shown: 1.5 s left gives 1.5, then about 0.5, then the routine ends and the
    // last text stays.
    if (left < 0) co_return;
    SetText(text, ToolHelper::GetTextTime(left));
    co_await engine::WaitForSecondsRealtime(1);
  }
}

engine::Routine LoadRunningBoard(bool APIController::*running, std::function<void(LeaderboardData&)> fill) {
  co_await engine::WaitForSeconds(1);
  for (;;) {
    auto* api = TryInstance<APIController>();
    // The controller is looked up anew after each wait. A board that arrives at 2.5 s is noticed
    // at 4 s and filled in at 4.2 s.
    if (!api || !(api->*running) || api->IsLoadedLBData) break;
    api->GetEventsRunning();
    co_await engine::WaitForSeconds(3);
  }
  co_await engine::WaitForSeconds(0.2);
  auto* api = TryInstance<APIController>();
  if (api && api->IsLoadedLBData) fill(api->LeaderboardRunningData);
}

}  // namespace liveops_ui
