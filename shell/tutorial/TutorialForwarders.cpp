/*
 * Passes taps on tutorial buttons to the game's own handlers, so a guided tap runs the same code
 * as a normal one. Targets are mostly looked up at the moment of the tap, through a singleton or a
 * search of the world, because the tutorial object holds no link to them. The renovate step is
 * different: it collects its items in Start and searches that list later. When a target is missing
 * the forward is skipped quietly, and the recharge step still finishes.
 */
#include "shell/tutorial/TutorialForwarders.h"

#include "board/GamePlayController.h"
#include "board/GamePlayState.h"
#include "board/InfoDetailController.h"
#include "board/InventoryHolder.h"
#include "board/InventoryPanelController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"
#include "progression/DailyMissionBtn.h"
#include "progression/DecorationItem.h"
#include "progression/MainMenuState.h"
#include "progression/NewTaskUIController.h"
#include "progression/NewTaskUIItemController.h"
#include "progression/PanelLevelController.h"
#include "progression/TaskPanelController.h"
#include "services/FirebaseServiceController.h"
#include "shell/TopBarController.h"
#include "shell/UIController.h"
#include "shop/BuyEnergyController.h"
#include "shop/DailyOfferElement.h"
#include "shop/ShopPanelController.h"
#include "shell/tutorial/TutorialStates.h"

namespace {
template <class T>
T* Find() {
  return engine::World::Current().FindObjectOfType<T>(true);
}

// The reference held by the UI controller wins; the world search runs only when that controller or
// its reference is missing.
InfoDetailController* InfoPanel() {
  auto* ui = TryInstance<UIController>();
  if (ui && ui->InfoDetailController) return ui->InfoDetailController.Get();
  return Find<InfoDetailController>();
}
}  // namespace

void DailyMissionTutorial::OnClickDailyBtn() {
  // The panel opens on the canvas of the scene's missions button, as the button opens it.
  auto* btn = Find<DailyMissionBtn>();
  // The loop below climbs from the button itself to the nearest object with a Canvas. With no
  // button, or no canvas above it, parent ends as null and is passed on as such.
  engine::GameObject* parent = btn ? btn->gameObject() : nullptr;
  while (parent && !parent->GetComponent<engine::Canvas>()) parent = parent->Parent();
  if (!GetWorld().Instantiate(DailyMissionCanvas, parent)) engine::Log::Info("no template " + DailyMissionCanvas);
}

void InstructionFinishLevelTutorial::OnBtnFinishLevelClick() {
  if (auto* bar = TryInstance<TopBarController>()) bar->OnClickLevelBtn();
}

void InstructionFinishLevelTutorial::OnBtnFinishLevel2Click() {
  if (auto* panel = Find<PanelLevelController>()) panel->OnBtnLevelUpClick();
}

// Finishes one card per tap: the first live reference in the strip. Empty references are skipped,
// and the return keeps later cards untouched.
void InstructionServeTutorial::OnBtnGoClick() {
  auto* strip = TryInstance<NewTaskUIController>();
  if (!strip) return;
  for (auto& c : strip->taskItemControllers)
    if (NewTaskUIItemController* card = c.Get()) {
      card->OnBtnFinishClick();
      return;
    }
}

void ItemInformationTutorial::OnClickOpenChest() {
  if (auto* panel = InfoPanel()) panel->OnBtnBtnOpenChestClick();
}

void ItemInformationTutorial::OnClickBreakBubble() {
  // Marked first: it stays set even when the unlock is refused.
  if (auto* dc = TryInstance<DataController>()) dc->AddDoneTutorial("16100000");
  if (auto* panel = InfoPanel()) panel->OnBtnUnlockClick();
}

void MainMenuTutorial::Start() {
  auto* hub = Find<MainMenuState>();
  auto* dc = TryInstance<DataController>();
  // The button shows only when the game data is loaded and task "0_2_1" is done. A missing
  // DataController or missing data hides it.
  if (engine::GameObject* btn = hub ? hub->decorationBtn.Get() : nullptr)
    btn->SetActive(dc && dc->gameData && dc->IsDoneTask("0_2_1"));
}

void MainMenuTutorial::OnClickPlayBtn() {
  if (auto* hub = Find<MainMenuState>()) hub->OnClickStartBtn();
  // Depends only on the step number, so it is logged even when no menu was found to take the tap.
  if (TutorialStep == 2) FirebaseServiceController::LogUserGuideByStep("7_backmerge_level2");
}

void MainMenuTutorial::OnClickDecorationBtn() {
  if (auto* hub = Find<MainMenuState>()) hub->OnClickDecorationBtn();
}

void MergeGamePlayTutorial::OnClickTaskBtn() {
  if (auto* state = Find<GamePlayState>()) state->OnClickTaskBtn();
}

void MergeGamePlayTutorial::OnClickInventoryBtn() {
  auto* holder = Find<InventoryHolder>();
  if (InventoryPanelController* panel = holder ? holder->ipc.Get() : nullptr) panel->OnShow();
}

void PanelLevelTutorial::OnBtnLevelUpClick() {
  if (auto* panel = Find<PanelLevelController>()) panel->OnBtnLevelUpClick();
}

void RechargeTutorial::OnClickBtnRecharge() {
  if (auto* panel = InfoPanel()) panel->OnClickBtnRechargeOrBtnSpeedUp();
  // Runs after the forward and whether or not a panel was found, so a missing panel cannot leave
  // the player stuck on this step.
  FinishTutorialStep(gameObject());
}

void RechargeTutorial::OnClickBtnRechargeGem() {
  if (auto* panel = Find<BuyEnergyController>()) panel->OnBtngemClick();
  FinishTutorialStep(gameObject());
}

void RenovateBtnTutorial::Start() {
  // Emptied first so that a repeated Start does not list items twice. Items created after this
  // point are not in the list, and OnClickRenovate will not find them.
  decorationItems.clear();
  for (auto* d : GetWorld().FindObjectsOfType<DecorationItem>(true)) decorationItems.emplace_back(d);
}

void RenovateBtnTutorial::OnClickRenovate() {
  // Only the first item with the wanted id is renovated. References whose object is gone give null
  // and are passed over.
  for (auto& d : decorationItems)
    if (DecorationItem* item = d.Get(); item && item->id == furnitureId) {
      item->OnClickRenovateBtn(nullptr);
      return;
    }
}

void ShopTutorial::OnClickBtnShop() {
  if (auto* bar = TryInstance<TopBarController>()) bar->OnClickOpenShop("");
}

void ShopTutorial::OnClickFreeSupply() {
  // Searched by tag rather than by type, because the step needs one particular box and not just
  // some DailyOfferElement.
  engine::GameObject* box = GetWorld().FindWithTag("ShopBox1Tut");
  if (DailyOfferElement* offer = box ? box->GetComponent<DailyOfferElement>() : nullptr) offer->OnClickFreeBtn();
}

void ShopTutorial::OnTabClick() {
  if (auto* shop = ShopPanelController::Current()) shop->OnTabClick(2);
}

void TaskPanelTutorial::OnClickFinishTask() {
  auto* panel = Find<TaskPanelController>();
  if (!panel) return;
  // The row is looked up by taskId on each tap; when the panel returns no row, the tap does
  // nothing.
  if (TaskItemController* row = panel->GetTaskItemController(taskId)) row->OnBtnFinishClick();
}

void TaskPanelTutorial::OnTaskDetailClickFinish() {
  // The routine is started on the detail panel and not on this component, so the panel owns it and
  // the claim does not depend on the tutorial step staying alive.
  if (auto* detail = Find<TaskDetailPanel>()) detail->StartRoutine(detail->DelayClaimReward());
}

void TaskPanelTutorial::OnClickCloseTaskPanel() {
  if (auto* panel = Find<TaskPanelController>()) panel->OnHide();
}

void TopBarTutorial::OnClickLevelBtn() {
  if (auto* bar = TryInstance<TopBarController>()) bar->OnClickLevelBtn();
}
