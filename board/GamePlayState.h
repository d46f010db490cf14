#pragma once
#include <string>
#include <vector>

#include "board/IItem.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/Message.h"

namespace engine {
class Text;
}

// The merge scene's interface state: starts the board build, runs the entry tutorials and
// event introductions, keeps the servable-order badge, owns the pointing-hand hints and
// leads back to the restaurant or to the other board.
class GamePlayState final : public engine::Component, public IMessageHandle {
 public:
  std::string taskPanelTemplate = "TaskPanel";
  std::string tutorial3_1_3Template = "Tutorial/3_1_3";
  std::string tutorial23_6_1Template = "Tutorial/23_6_1";
  std::string tutorial11100000Template = "Tutorial/11100000";
  std::string tutorial27_4_1Template = "Tutorial/27_4_1";
  std::string GetItemFromInventoryTutorialTemplate = "Tutorial/GetItemFromInventoryTutorial";
  std::string ShopTutorialTemplate = "Tutorial/ShopTutorial";
  std::string tutorial901_10_1 = "Tutorial/901_10_1";
  std::string tutorial_board2 = "Tutorial/board2";
  std::string tutEventCollect = "Tutorial/EventCollect";
  std::string tutEventLeaderboard = "Tutorial/EventLeaderboard";
  std::string tutEventRush = "Tutorial/EventRush";

  engine::Ref<engine::GameObject> dailyOfferNotification;
  engine::Ref<engine::GameObject> taskBtn;
  engine::Ref<engine::GameObject> taskNotification;
  engine::Ref<engine::GameObject> cheat;
  engine::Ref<engine::Text> totalTask;
  bool ignoreLoopTutorial = false;
  std::vector<engine::Ref<engine::GameObject>> Background;
  engine::Ref<engine::GameObject> handTutorial;
  bool isFocusItem = false;
  // An item the hub's task list asked the board to point at once it is up.
  static inline std::string pendingGoItem;
  IItemRef itemInventory;

  void OnEnable() override;
  void OnDisable() override;
  void Handle(const Message& message) override;

  void CheckTaskNotification();
  void OnClickMenuBtn();
  void OnClickTaskBtn();
  void MoveToBoard(int boardIndex);
  void ShowHandTutorial(engine::Vec3 pos);
  void HideHandTutorial();
  void HideHandInventory();
  void PassiveDropInventory();
  void IgnoreLoopTutorial(bool Ignore);
  // The player touched the board: the merge-hint timer starts again and the hands go.
  void OnPointer();
  void CheckShopNotification() {}

  // Number of current orders that can be served now (as the badge last counted).
  int ServableCount() const { return servable_; }

 private:
  engine::Routine DelayedStart();
  engine::Routine HintLoop();
  engine::Routine InventoryHint();
  void OnLoadingCompleted();
  // Marks a tutorial done and clones its template (logged when the template is missing).
  void StartTutorial(const std::string& id, const std::string& templateAddress);
  bool EntryTutorial();
  void EventIntroduction();
  void FunnelSteps();
  void GoToRestaurant();
  void Subscribe(bool on);

  bool subscribed_ = false;
  int inventoryHint_ = 0;
  int servable_ = 0;
};
