#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "foundation/Event1001Data.h"
#include "foundation/ITimer.h"
#include "foundation/Message.h"
#include "foundation/Singleton.h"
#include "liveops/Event1001Config.h"
#include "shell/AnimationWidgets.h"

class Event1001BoardController;

// The dice-board scene's controller: rolls, the token's moves, cell rewards, counters, the
// dice-kind selector, auto-play and the scene's buttons.
class Event1001Controller : public Singleton<Event1001Controller>, public IMessageHandle, public ITimer {
 public:
  static constexpr int CostRollWhite = 10;
  static constexpr int PointPerStep = 5;
  static constexpr int PointPerLevel = 100;
  static constexpr int MaxDiceID = 4;
  static constexpr int kLuckyCells[8] = {4, 7, 10, 13, 16, 19, 22, 28};

  // Scene objects.
  engine::Ref<engine::GameObject> goPlayer;
  engine::Ref<Event1001BoardController> boardEvent1001Controller;
  std::string goShopCanvas = "Event1001Shop";
  std::string goBuyDiceCanvas = "BuyDicePanel";
  std::string chestPanel = "Chest1001RewardPanel";
  std::string pfTutorial = "Event1001Tutorial";
  std::string pfHandTutorial = "Event1001Hand";
  std::string pfDiceInfo = "Event1001DiceInfo";
  std::string pfArrowSpecialDice = "Event1001Arrow";
  std::string pfRewardTooltip = "Event1001Tooltip";
  std::string pfCheatCanvas = "Event1001CheatCanvas";
  engine::Ref<engine::GameObject> goBlock, goWall, infoPanel, tfRoll, tfNextDice, goBtnRoll, goAutoPlay, goTutAutoPlay,
      goNotifNextDice, tfDiceInfo, uiRoot;
  engine::Ref<engine::Text> txtTime, txtPoint, txtDice, txtLevel, txtBonus, txtNextDice;
  std::vector<engine::Ref<engine::GameObject>> goDices, goNextDices;
  engine::Ref<engine::GameObject> goHandTutorial, goArrowSpecialDice, goTutorial;
  engine::Ref<engine::GameObject> goCheat;  // the tester button (with the tally under it)
  engine::Ref<ScalePulseAnimation> dsaBtnShop, dsaBtnLevel;  // pulse as points and levels land
  engine::Ref<engine::Text> txtLog;

  // State.
  std::vector<EEvent1001Dice> listDice = {EEvent1001Dice::White, EEvent1001Dice::Yellow, EEvent1001Dice::Red,
                                          EEvent1001Dice::Green};
  int CurrentDice = 1;  // an EEvent1001Dice value
  bool IsRolling = false;
  bool IsAutoPlay = false;
  bool IsTutorial = false;
  bool nextDiceHintShown = false;
  std::vector<Cell1001Config> boardConfig;
  std::vector<int> listRatio;
  int randRatio = 0;
  float bonusRatio = 1;
  int CheatRoll1 = 0, CheatRoll2 = 0;
  int logRoll = 0, logDice = 0;
  // Tester tools: the flag read when the scene starts, the designer mode, the tally's start.
  bool isTester = false;
  bool IsGDMode = false;
  int startPoint = 0, startGem = 0, startEnergy = 0, startCoin = 0;
  static constexpr int listLog[7] = {10, 30, 65, 105, 150, 200, 250};
  double endTime = 0;
  int deltaTime = 0;
  // The last roll's faces and move (for the screen and tests).
  int lastFace1 = 0, lastFace2 = 0, lastMove = 0;

  // The draws of the rules: a whole number in [lo, hi) and a real in [lo, hi]. The game's
  // shared source unless a test scripts them.
  std::function<int(int, int)> RandomInt;
  std::function<float(float, float)> RandomFloat;

  // --- rules ---
  int currentStep() const;
  void UpdateBoard();
  bool CanRoll() const;
  void OnClickRoll();
  engine::Routine IPlayerMove(int rollValue);
  void OnOpenChest();
  // The weighted draw over the targets' weights: the 1-based index of the chosen target, or 0.
  int WeightedDraw(const std::vector<int>& weights);

  // --- screen ---
  void UpdateTextResource();
  void UpdateTextLevel();
  void CheckHasNextDice();
  void CheckTutorial();
  void OnClickNextDice();
  void OnClickLevelBtn();
  void OnClickInfo(bool active);
  void OnClickShopBtn();
  void OnClickBuyDice();
  void OnClickCantRoll();
  void OnClickClose();
  void ShowHandTutorial();
  void OnAutoPlay();
  void OnStopAutoPlay();

  // --- tester tools ---
  void OnClickCheatBtn();
  void UpdateCheatStep();
  void InitLog();
  void UpdateLog();
  void CheckGDMode();

  // Engine and bus.
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Handle(const Message& message) override;
  void OnTick() override;
  void OnAddTime(int) override {}
  bool IsNull() override;

  static Event1001Data* Data();
  // Pays a saved roll whose walk did not end (a quit or a kill during the roll): the remaining
  // hops, laps and the landing cell's reward, without the screen. True when one was pending.
  static bool FinishPendingRoll();
  // The chest's reward (id, amount) for the draw r in 0..99.
  static std::pair<std::string, int> ChestReward(bool tutorial, int r);

 private:
  // The designer loop first picks the dice kind to spend (CheckGDMode).
  engine::Routine AutoPlayLoop(bool designer);
  // The tester's console line of a weighted draw.
  void LogDraw(int move, int weight);
  engine::Routine ArrowHint();
  void Spend(EEvent1001Dice kind, int amount);
  // Records the roll's move with its spend (both reach the save together).
  void BeginPending(int move);
  void AddPoints(int amount);
  void ShowReward(const std::string& id, int amount);
  engine::Routine CloseRewardLater(float seconds);
  void SetBlock(bool on);
  int autoRoutine_ = 0;
  bool subscribed_ = false;
  bool shopShownOnArrival_ = false;
};
