/*
 * Declares the small components behind tutorial buttons, roughly one per screen the tutorial
 * guides through. Their handlers take no arguments and find the real target themselves, so the few
 * public fields are the only settings a step needs. Two of them also have a Start that prepares
 * the screen before the first tap.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

class DecorationItem;

// Buttons of tutorial steps that forward a tap to the game's real handler.

class DailyMissionTutorial : public engine::Component {
 public:
  std::string DailyMissionCanvas = "DailyMissionPanel";  // the missions panel
  void OnClickDailyBtn();
};

class InstructionFinishLevelTutorial : public engine::Component {
 public:
  void OnBtnFinishLevelClick();
  void OnBtnFinishLevel2Click();
};

class InstructionServeTutorial : public engine::Component {
 public:
  void OnBtnGoClick();
};

class ItemInformationTutorial : public engine::Component {
 public:
  void OnClickOpenChest();
  void OnClickBreakBubble();
};

class MainMenuTutorial : public engine::Component {
 public:
  // Compared with 2 in OnClickPlayBtn to decide whether the tap is logged as a guide step.
  int TutorialStep = 0;
  void Start() override;
  void OnClickPlayBtn();
  void OnClickDecorationBtn();
};

class MergeGamePlayTutorial : public engine::Component {
 public:
  void OnClickTaskBtn();
  void OnClickInventoryBtn();
};

class PanelLevelTutorial : public engine::Component {
 public:
  void OnBtnLevelUpClick();
};

class RechargeTutorial : public engine::Component {
 public:
  void OnClickBtnRecharge();
  void OnClickBtnRechargeGem();
};

class RenovateBtnTutorial : public engine::Component {
 public:
  // Must equal the id of a DecorationItem present at Start, or the tap does nothing.
  int furnitureId = 0;
  // Filled by Start, replacing earlier contents.
  std::vector<engine::Ref<DecorationItem>> decorationItems;
  void Start() override;
  void OnClickRenovate();
};

class ShopTutorial : public engine::Component {
 public:
  void OnClickBtnShop();
  void OnClickFreeSupply();
  void OnTabClick();
};

class TaskPanelTutorial : public engine::Component {
 public:
  // Picks the row for OnClickFinishTask; the other two handlers ignore it.
  std::string taskId;
  void OnClickFinishTask();
  void OnTaskDetailClickFinish();
  void OnClickCloseTaskPanel();
};

class TopBarTutorial : public engine::Component {
 public:
  void OnClickLevelBtn();
};
