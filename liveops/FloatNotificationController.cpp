/*
 * Shows a progress toast that slides in, stays about two seconds and fades out. Calls to OnShow
 * may overlap: each rewrites the content, raises showCount and starts its own EndShow, and only
 * the EndShow that brings the count back to zero hides the toast.
 */
#include "liveops/FloatNotificationController.h"

#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "liveops/LiveopsUi.h"

namespace {

void Fade(engine::GameObject* go, float alpha, float duration) {
  auto* group = go->GetComponent<engine::CanvasGroup>();
  if (!group) return;
  engine::Ref<engine::CanvasGroup> ref(group);
  engine::Tweens::To([ref] { return ref.Get() ? ref.Get()->alpha : 0.f; },
                     [ref](float a) {
                       if (auto* g = ref.Get()) g->alpha = a;
                     },
                     alpha, duration)
      .SetTarget(go);
}

}  // namespace

void FloatNotificationController::OnShow(int id, int count, int target) {
  if (id == 1 || id == 2) iconName = "Energy";
  else if (id == 3 || id == 4) iconName = "209_4_4";
  else if (id == 5 || id == 6) iconName = "Coin";
  else if (id == 7 || id == 8) iconName = "Gem";
  if (auto* img = icon.Get()) img->sprite = "icon_" + iconName;
  const bool done = count >= target;
  liveops_ui::Show(goTick, done);
  if (auto* t = txtProgress.Get()) {
    t->gameObject()->SetActive(!done);
    t->text = std::to_string(count) + "/" + std::to_string(target);
  }
  auto* go = gameObject();
  if (showCount++ > 0) {
    engine::Ref<engine::GameObject> ref(go);
    engine::Tweens::Scale(go, 1.08f, 0.2f).SetTarget(go).OnComplete([ref] {
      if (auto* g = ref.Get()) engine::Tweens::Scale(g, 1.f, 0.2f).SetTarget(g);
    });
  } else {
    engine::Tweens::MoveLocalX(go, kShownX, 0.5f).SetTarget(go);
    Fade(go, 1, 0.5f);
  }
  StartRoutine(EndShow());
}

engine::Routine FloatNotificationController::EndShow() {
  co_await engine::WaitForSeconds(2);
  // With shows at 0 s and 1 s, the routine waking at 2 s lowers the count from 2 to 1 and stops;
  // the one waking at 3 s fades.
  if (--showCount > 0) co_return;
  auto* go = gameObject();
  Fade(go, 0, 0.28f);
  co_await engine::WaitForSeconds(0.3);
  // A show begun during the fade has raised the count again, so the toast must then stay where it
  // is.
  if (showCount == 0) go->localPosition = {kRestX, kRestY, go->localPosition.z};
}
