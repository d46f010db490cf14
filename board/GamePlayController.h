#pragma once
#include <string>

#include "board/BoardController.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/ITimer.h"

class NewTaskUIController;

// The merge scene's board: builds the current board from the save, ticks once a second
// (merge hint, periodic save, energy), adds the one-time item tutorials to the spawn and
// hands out the scripted first drops of producers.
class GamePlayController : public BoardController, public ITimer {
 public:
  static constexpr const char* DAYS_PLAYER = "days_played";
  static constexpr const char* RETENT_TYPE = "retent_type";
  static constexpr const char* PAYING_TYPE = "paying_type";

  // The board of the open merge scene.
  static inline engine::Ref<GamePlayController> instance;

  engine::Ref<engine::GameObject> BtnInventory;
  engine::Ref<engine::GameObject> goBtnTask;
  engine::Ref<engine::GameObject> HourglassCanvas;
  engine::Ref<engine::GameObject> FloatNotification;
  engine::Ref<engine::GameObject> goGamePlay;
  engine::Ref<engine::GameObject> goInQueue;
  // The scene's order strip, refreshed at the end of every build.
  engine::Ref<::NewTaskUIController> NewTaskUIController;
  // The queue widget's anchor when the scene's interface controller has none.
  engine::Ref<engine::GameObject> tfInQueue;
  static constexpr const char* kInQueueTemplate = "InQueueItem";
  std::string tutorial20000000Template = "Tutorial/20000000";
  std::string tutorial204_4_1Template = "Tutorial/204_4_1";
  std::string tutorial202_4_5Template = "Tutorial/202_4_5";
  std::string tutorial206_4_4Template = "Tutorial/206_4_4";
  std::string tutorial207_7_1Template = "Tutorial/207_7_1";
  std::string tutorial107_6_1Template = "Tutorial/107_6_1";
  std::string tutorial209_4_5Template = "Tutorial/209_4_5";
  std::string tutorialDoubBubbleTemplate = "Tutorial/DoubBubble";
  int countPostData = 0;

  void Start() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;

  // Builds the board from the save (one 0.1 s game-time wait inside).
  engine::Routine InitGameBoard();

  // ITimer
  void OnTick() override;
  void OnAddTime(int) override {}
  bool IsNull() override;

  using BoardController::SpawnItemController;
  IItem* SpawnItemController(IngameItemDataPtr iid, IHolder* ih, engine::Vec3 spawnpos) override;
  void OnShowInfo(IngameItemDataPtr iid) override;
  void OnReShowInfo(IngameItemDataPtr iid) override;

  // The scripted next drop of a producer root ("" when none is left).
  std::string GetInitItemID(const std::string& RootID);
  void InitInQueueItem();
  void EnableAllChestCanOpen(bool enable);
  void CheckPassiveInventoryTutorial();
  void Spawn202_4_5();
  void Spawn206_4_4();
  void Spawn207_7_1();
  void RerangeIHChildIndex();
  void CheckShowOfferHourglass() {}

  // The bubble guards follow the bubbles that stand on either board (expired ones excluded).
  static void SyncBubbleGuards();

 private:
  void UpdateUserProperties();
  engine::GameObject* InQueueAnchor() const;
  void RegenerateEnergy();
  // Marks a tutorial done and clones its template.
  void StartTutorial(const std::string& tutorialId, const std::string& templateAddress);
  // Places a saved record on its cell during the build; false when the cell is taken or missing.
  bool PlaceSavedItem(const IngameItemDataPtr& iid);
};
