/*
 * Shows the daily missions button where it belongs, opens the panel from it and passes the
 * notification dot on. Each decision asks DailyMissionsController whether the missions are
 * unlocked, so the button keeps no lock state of its own.
 */
#include "progression/DailyMissionBtn.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "progression/DailyMissionsController.h"

void DailyMissionBtn::Start() {
  auto* scene = GetWorld().GetActiveScene();
  const bool inHub = scene && scene->Name() == "Decoration";
  // The top bar's copy is hidden only in the hub scene; a locked button is hidden everywhere until
  // CheckTutorial switches it on.
  if ((inHub && IsOnTopBar) || !IsUnlockDailyMission()) gameObject()->SetActive(false);
}

bool DailyMissionBtn::IsUnlockDailyMission() const { return DailyMissionsController::IsUnlocked(); }

void DailyMissionBtn::OnBtnClick() {
  if (!IsUnlockDailyMission()) return;
  // The panel opens on the button's canvas.
  engine::GameObject* parent = gameObject();
  while (parent && !parent->GetComponent<engine::Canvas>()) parent = parent->Parent();
  if (!GetWorld().Instantiate(DailyMissionPanel, parent)) engine::Log::Warning("no template " + DailyMissionPanel);
}

void DailyMissionBtn::CheckTutorial() {
  gameObject()->SetActive(true);
  if (!GetWorld().Instantiate(pfDailyMissionTutorial)) engine::Log::Info("no template " + pfDailyMissionTutorial);
}

void DailyMissionBtn::SetActiveNotification(bool active) {
  // The lock overrides the request, so callers may ask for the dot without checking the level.
  if (auto* dot = goNotification.Get()) dot->SetActive(active && IsUnlockDailyMission());
}
