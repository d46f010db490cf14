/*
 * Closes the popup a single time, however often it is asked, and starts a follow-up tutorial if
 * the save does not have it yet.
 */
#include "progression/InfoDailyTaskController.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"

void InfoDailyTaskController::OnHide() {
  if (hiding_) return;
  hiding_ = true;
  if (auto* anim = gameObject()->GetComponentInChildren<engine::Animator>()) anim->Play("Disappear");
  // The 0.25 s delay leaves the "Disappear" animation time to show.
  GetWorld().Destroy(gameObject(), 0.25);
  auto* dc = TryInstance<DataController>();
  if (dc && dc->gameData && !dc->IsDoneTutorial("tut_dailyTask_2")) {
    if (!GetWorld().Instantiate(Tutorial)) engine::Log::Info("no template " + Tutorial);
    dc->AddDoneTutorial("tut_dailyTask_2");
    dc->SaveData(false);
  }
}
