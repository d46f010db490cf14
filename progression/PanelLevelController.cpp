#include "progression/PanelLevelController.h"

#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "shell/SceneController.h"
#include "shell/UIController.h"

std::vector<int> PanelLevelController::MilestoneStatuses(const MilestonesData& m, int level) {
  std::vector<int> out;
  for (int r : m.LevelRequire) out.push_back(r < level ? 1 : r == level ? 2 : 3);
  return out;
}

bool PanelLevelController::CanClaimMilestone(const MilestonesData& m, int level) {
  for (int r : m.LevelRequire)
    if (r >= level) return false;
  return true;
}

void PanelLevelController::Start() {
  auto* dc = TryInstance<DataController>();
  if (!dc) return;
  int level = dc->Level();
  if (auto m = dc->GetCurrentMilestonesData()) {
    dots = MilestoneStatuses(*m, level);
    canClaim = CanClaimMilestone(*m, level);
  }
  if (canClaim) {
    view = View::Milestone;
    return;
  }
  auto lv = dc->GetPlayerLevelData(level);
  total = lv ? static_cast<int>(lv->TaskRequire.size()) : 0;
  if (lv)
    for (auto& id : lv->TaskRequire)
      if (dc->IsDoneTask(id)) ++done;
  // A level without tasks is no level-up (and no division by zero).
  progress = total > 0 ? static_cast<float>(done) / total : 0.f;
  view = total > 0 && done == total ? View::LevelUp : View::Level;
}

void PanelLevelController::GrantMilestone(int factor) {
  auto* dc = TryInstance<DataController>();
  if (claimed || !dc || !canClaim) return;
  auto m = dc->GetCurrentMilestonesData();
  if (!m) return;
  claimed = true;  // a second tap must not pay twice or skip a day
  for (auto& kv : m->Rewards) {
    int count = 0;
    try { count = std::stoi(kv.Value); } catch (...) { engine::Log::Error("Milestone reward count: " + kv.Value); }
    for (int i = 0; i < count * factor; ++i)
      if (auto* ui = TryInstance<UIController>()) ui->SpawnReward(kv.Key, gameObject(), true);
  }
  dc->GetGameData()->Day += 1;
}

void PanelLevelController::OnBtnClaimMilestoneClick() {
  OnHide();
  GrantMilestone(1);
}

void PanelLevelController::OnBtnClaimMilestoneX2Click() {
  // Waits for the rewarded-ad front; logged until then.
  engine::Log::Info("PanelLevelController.OnBtnClaimMilestoneX2Click: no rewarded ad yet");
}

void PanelLevelController::OnBtnLevelUpClick() {
  if (auto* dc = TryInstance<DataController>()) dc->x2Rewards = 1;
  DoLevelUp();
}

void PanelLevelController::OnBtnLevelUpx2Click() {
  engine::Log::Info("PanelLevelController.OnBtnLevelUpx2Click: no rewarded ad yet");
}

void PanelLevelController::OnBtnPlayMergeClick() { OnHide(); }

void PanelLevelController::DoLevelUp() {
  if (levelledUp) return;  // one hub load per level-up
  levelledUp = true;
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnBackToMergeScene));
  if (auto* sc = TryInstance<SceneController>()) sc->LoadScene("Decoration", true, true);
}

void PanelLevelController::OnHide() {
  if (hiding) return;
  hiding = true;
  GetWorld().Destroy(gameObject(), 0.5f);
}

void PanelLevelController::Register(engine::Catalogue& catalogue) {
  catalogue.RegisterTemplate(kTemplate, [](engine::GameObject& go) { go.AddComponent<PanelLevelController>(); });
}
