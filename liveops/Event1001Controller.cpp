/*
 * Runs the dice board: a roll is drawn, paid for, recorded as pending, thrown and walked hop by
 * hop, and then the landing cell pays its reward. The saved event record behind Data() holds dice,
 * points, level and step, while boardConfig is a working copy of the table with its points scaled
 * by level. OnClickRoll draws and spends; IPlayerMove pays the hops and counts them in
 * PendingRoll, so that FinishPendingRoll, called from Start, can pay the rest of a walk that was
 * cut off. IsRolling holds off a second roll until the walk ends, and AutoPlayLoop polls it.
 */
#include "liveops/Event1001Controller.h"

#include <algorithm>
#include <random>

#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "foundation/SmartPool.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "liveops/LiveopsController.h"
#include "liveops/dice/DiceController.h"
#include "liveops/dice/Event1001BoardController.h"
#include "liveops/dice/Event1001Rewards.h"
#include "liveops/dice/Event1001Widgets.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "shell/RewardPanelController.h"
#include "shell/UIController.h"

namespace {

std::string Tr(const std::string& key, const std::string& fallback) {
  return engine::Localization::Has(key) ? engine::Localization::Text(key) : fallback;
}

void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (auto* p = t.Get()) p->text = s;
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* p = go.Get()) p->SetActive(on);
}

void Sound(const std::string& name) {
  if (auto* a = AudioController::Instance()) a->PlaySoundEvent1001(name);
}

}  // namespace

// Null until the data controller exists and has its game data, so callers check the result before
// use.
Event1001Data* Event1001Controller::Data() {
  auto* dc = TryInstance<DataController>();
  return dc && dc->gameData ? &dc->LiveopsData().Event1001 : nullptr;
}

int Event1001Controller::currentStep() const {
  auto* d = Data();
  return d ? d->CurrentCell() : 0;
}

void Event1001Controller::Awake() {
  Singleton<Event1001Controller>::Awake();
  // A generator that is already set is kept. The default leaves out hi, so RandomInt(1, 7) gives 1
  // to 6, and an empty range gives lo.
  if (!RandomInt)
    RandomInt = [](int lo, int hi) {
      if (hi <= lo) return lo;
      return std::uniform_int_distribution<int>(lo, hi - 1)(ToolHelper::Random());
    };
  if (!RandomFloat)
    RandomFloat = [](float lo, float hi) {
      if (hi <= lo) return lo;
      return std::uniform_real_distribution<float>(lo, hi)(ToolHelper::Random());
    };
  if (auto* t = GlobalTimer::Instance()) t->SubcribeITimer(this);
  if (auto* bus = MessageManager::Instance()) {
    bus->AddSubcriber(PimMessageType::OnDataChange, this);
    bus->AddSubcriber(PimMessageType::OnLoadingCompleted, this);
  }
  subscribed_ = true;
}

void Event1001Controller::OnDisable() {
  // OnDestroy calls this again after a normal disable; the flag makes the second call do nothing.
  if (!subscribed_) return;
  subscribed_ = false;
  if (GlobalTimer::Instance()) GlobalTimer::Instance()->UnSubcribeITimer(this);
  if (auto* bus = MessageManager::Instance()) {
    bus->RemoveSubcriber(PimMessageType::OnDataChange, this);
    bus->RemoveSubcriber(PimMessageType::OnLoadingCompleted, this);
  }
}

void Event1001Controller::OnDestroy() {
  OnDisable();
  Singleton<Event1001Controller>::OnDestroy();
}

bool Event1001Controller::IsNull() { return IsDestroying() || !gameObject(); }

void Event1001Controller::Start() {
  // A roll left unfinished by an earlier board (the scene was left mid-walk) is paid first.
  FinishPendingRoll();
  if (auto* a = AudioController::Instance()) a->PlayMusic(engine::Audio::Clip("music_event1001"), true);
  // The board is scaled by the level and the figure is placed on the current cell, and
  // FinishPendingRoll may just have changed both, so these steps must follow it.
  UpdateBoard();
  if (auto* b = boardEvent1001Controller.Get())
    if (auto* p = goPlayer.Get())
      if (auto* cell = b->GetCellTransform(currentStep())) p->SetWorldPosition(cell->WorldPosition());
  UpdateTextResource();
  UpdateTextLevel();
  CheckHasNextDice();
  auto* api = TryInstance<APIController>();
  isTester = api && api->isTester;
  Show(goCheat, isTester);
  if (isTester) InitLog();
  // Fills the countdown at once instead of waiting for the first timer tick.
  OnTick();
}

void Event1001Controller::Handle(const Message& message) {
  if (message.type == PimMessageType::OnDataChange) UpdateTextResource();
  if (message.type == PimMessageType::OnLoadingCompleted) CheckTutorial();
}

void Event1001Controller::OnTick() {
  auto* d = Data();
  if (!d) return;
  // The zone's end as saved (the hub's copy is taken from it at each check).
  endTime = d->EndTime;
  deltaTime = static_cast<int>(endTime - ToolHelper::ConvertToUnixTimeNow());
  // Past the end the difference is negative and the label keeps its last text.
  if (deltaTime >= 0) SetText(txtTime, ToolHelper::GetTextTime(deltaTime));
}

// ---------------------------------------------------------------- board

void Event1001Controller::UpdateBoard() {
  // The table is loaded afresh on every call because the points are scaled in place; scaling the
  // old copy again would compound the bonus. At level 5 the factor is 1.5, so a cell of 5 points
  // holds 7 after the cut.
  boardConfig = Event1001Config::LoadBoard();
  auto* d = Data();
  int level = d ? d->Level : 0;
  bonusRatio = static_cast<float>(level) * 0.1f + 1.0f;
  for (auto& c : boardConfig)
    if (c.Type == 1) c.Amount = static_cast<int>(bonusRatio * static_cast<float>(c.Amount));
  if (auto* b = boardEvent1001Controller.Get()) b->Init(boardConfig);
}

bool Event1001Controller::CanRoll() const {
  auto* d = Data();
  if (!d || static_cast<int>(boardConfig.size()) != Event1001Config::kCells) return false;
  auto kind = static_cast<EEvent1001Dice>(CurrentDice);
  // A white roll costs CostRollWhite dice, the other kinds cost one. AutoPlayLoop asks this before
  // it calls OnClickRoll.
  if (kind == EEvent1001Dice::White) return d->GetDiceAmount(kind) > CostRollWhite - 1;
  return d->GetDiceAmount(kind) > 0;
}

// Returns a position counted from 1, or 0 when the weights add up to nothing. Weights {2, 0, 3}
// become running sums {2, 2, 5}: a draw of 0 or 1 gives 1, and 2 to 4 gives 3. The middle entry
// cannot win, since its sum is no higher than the one before it.
int Event1001Controller::WeightedDraw(const std::vector<int>& weights) {
  listRatio = weights;
  for (size_t i = 1; i < listRatio.size(); ++i) listRatio[i] += listRatio[i - 1];
  int total = listRatio.empty() ? 0 : listRatio.back();
  randRatio = total > 0 ? RandomInt(0, total) : 0;
  for (size_t i = 0; i < listRatio.size(); ++i)
    if (listRatio[i] > randRatio) return static_cast<int>(i) + 1;
  return 0;
}

void Event1001Controller::Spend(EEvent1001Dice kind, int amount) {
  if (auto* d = Data()) d->AddDice(kind, -amount);
  UpdateTextResource();
  CheckHasNextDice();
}

// Must run before IPlayerMove, which moves Step to the target at once: the record needs the step
// and level from which the roll started. The 0 is the number of hops paid so far.
void Event1001Controller::BeginPending(int move) {
  auto* d = Data();
  if (!d) return;
  d->PendingRoll = Event1001PendingRoll{move, d->Step, d->Level, 0, IsTutorial};
}

// With r from 0 to 99, energy, coins and gems have 30 chances in 100 apiece and the white dice the
// last 10. The tutorial chest is fixed and ignores r.
std::pair<std::string, int> Event1001Controller::ChestReward(bool tutorial, int r) {
  if (tutorial) return {"Energy", 20};
  if (r < 30) return {"Energy", 10};
  if (r < 60) return {"Coin", 500};
  if (r < 90) return {"Gem", 3};
  return {"1001_1_1", 5};
}

// Pays without animation what an interrupted walk still owed, and returns whether there was such a
// roll. From step 22 with a move of 5 and 1 hop paid, step 23 is skipped, 24 pays the lap, 25 to
// 27 pay step points, and the landing is cell 3.
bool Event1001Controller::FinishPendingRoll() {
  auto* d = Data();
  if (!d || d->PendingRoll.Move <= 0) {
    if (d) d->PendingRoll = {};
    return false;
  }
  const Event1001PendingRoll p = d->PendingRoll;
  d->PendingRoll = {};
  // The bonus stays that of the roll's start even across a lap, as in the walk, which rebuilds its
  // scaled board only after landing.
  const float bonus = static_cast<float>(p.Level) * 0.1f + 1.0f;
  const int end = p.From + p.Move;
  // Keeps a saved count outside the move from skipping or repeating hops.
  const int paid = std::clamp(p.Paid, 0, p.Move);
  // The paid hops keep their points; the level is counted again from the roll's start, since a
  // lap hop raises it before its bonus is paid.
  d->Level = p.Level;
  for (int i = p.From + 1; i <= p.From + paid; ++i)
    if (i % 24 == 0) d->Level += 1;
  for (int i = p.From + paid + 1; i <= end; ++i) {
    if (i % 24 != 0) {
      d->Point += static_cast<int>(bonus * static_cast<float>(PointPerStep));
    } else {
      d->Level += 1;
      d->Point += static_cast<int>(static_cast<float>(d->Level * 10)) + PointPerLevel;
    }
  }
  d->Step = end;
  // Draws straight from the shared generator, so a replaced RandomInt has no effect on a resumed
  // roll.
  auto draw = [](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(ToolHelper::Random()); };
  // This is the unscaled table, unlike boardConfig, so the points of a type 1 cell are multiplied
  // by the bonus below. If no table loads, the hops are still paid and the landing gives nothing.
  const auto board = Event1001Config::LoadBoard();
  const int landing = d->CurrentCell();
  std::string paidText = "nothing";
  if (landing < static_cast<int>(board.size())) {
    const Cell1001Config& cfg = board[landing];
    switch (cfg.Type) {
      case 1: {
        int n = static_cast<int>(bonus * static_cast<float>(cfg.Amount));
        d->Point += n;
        paidText = std::to_string(n) + " points";
        break;
      }
      case 2: {
        auto [id, amount] = ChestReward(p.Tutorial, draw(0, 100));
        Event1001Rewards::GrantChest(id, amount);
        paidText = "a chest of " + std::to_string(amount) + " " + id;
        break;
      }
      case 3:
        d->AddDice(EEvent1001Dice::White, cfg.Amount);
        paidText = std::to_string(cfg.Amount) + " white dice";
        break;
      case 4: {
        int kind = draw(2, 5);
        d->AddDice(static_cast<EEvent1001Dice>(kind), 1);
        paidText = "die " + std::to_string(kind);
        break;
      }
      default: break;
    }
  }
  engine::Log::Info("dice board: the unfinished roll of " + std::to_string(p.Move) + " cells is paid (" +
                    std::to_string(p.Move - paid) + " hops and " + paidText + ")");
  return true;
}

void Event1001Controller::SetBlock(bool on) { Show(goBlock, on); }

void Event1001Controller::OnClickRoll() {
  if (IsRolling) return;
  auto* d = Data();
  // Without a board (no usable table) nothing can be rolled.
  if (!d || static_cast<int>(boardConfig.size()) != Event1001Config::kCells) return;
  // The hint has done its work once the button is pressed; the cleared reference lets
  // ShowHandTutorial make another later.
  if (auto* hand = goHandTutorial.Get()) {
    GetWorld().Destroy(hand);
    goHandTutorial.Reset();
  }
  SetBlock(true);
  IsRolling = true;
  auto* dice = TryInstance<DiceController>();
  float minForce = dice ? dice->MinForce : 6.5f, maxForce = dice ? dice->MaxForce : 10.0f;
  float force = RandomFloat(minForce, maxForce);
  Show(goWall, force > 8);
  // A fallback from 1 to 6, kept when the weighted draw returns 0 or, for the green die, when no
  // lucky cell lies ahead.
  int roll = RandomInt(1, 7);
  const int at = currentStep();
  // Wraps past the lap: from cell 22, a move of 4 reads the weight of cell 2.
  auto weightAt = [this](int cell) { return boardConfig[((cell % 24) + 24) % 24].Ratio; };
  engine::Ref<Event1001Controller> self(this);
  // The throw may finish after this controller is gone, so the callback holds a Ref and starts the
  // walk only if it still resolves.
  auto moveBy = [self](int cells) {
    return [self, cells] {
      if (auto* c = self.Get()) c->StartRoutine(c->IPlayerMove(cells));
    };
  };
  // Without a dice controller the callback runs at once, so the walk still happens. For that
  // reason the cases below spend and call BeginPending before they throw.
  auto throwOne = [&](int face, float f, std::function<void()> done) {
    if (dice) {
      dice->kind = CurrentDice;
      dice->Roll(face, f, std::move(done));
    } else {
      done();
    }
  };
  auto throwTwo = [&](int a, int b, float f, std::function<void()> done) {
    if (dice) {
      dice->kind = CurrentDice;
      dice->Roll(a, b, f, std::move(done));
    } else {
      done();
    }
  };
  switch (static_cast<EEvent1001Dice>(CurrentDice)) {
    case EEvent1001Dice::White: {
      std::vector<int> w;
      for (int k = 1; k <= 6; ++k) w.push_back(weightAt(at + k));
      if (int k = WeightedDraw(w)) {
        roll = k;
        LogDraw(k, w[k - 1]);
      }
      // The tutorial overrides the weighted draw with 3, and a cheat value overrides both. A cheat
      // value is used for one roll and then cleared.
      if (IsTutorial) roll = 3;
      if (CheatRoll1 > 0) {
        roll = CheatRoll1;
        CheatRoll1 = 0;
      }
      Spend(EEvent1001Dice::White, CostRollWhite);
      BeginPending(roll);
      lastFace1 = roll, lastFace2 = 0, lastMove = roll;
      throwOne(roll, force, moveBy(roll));
      ++logRoll;
      break;
    }
    case EEvent1001Dice::Yellow: {
      std::vector<int> w;
      // Both dice show the same face, so only even moves are possible and the weights are read two
      // cells apart. From cell 20, face 3 moves 6 and is weighed by cell 2.
      for (int k = 1; k <= 6; ++k) w.push_back(weightAt(at + 2 * k));
      if (int k = WeightedDraw(w)) {
        roll = k;
        LogDraw(2 * k, w[k - 1]);
      }
      if (CheatRoll1 > 0) {
        roll = CheatRoll1;
        CheatRoll1 = 0;
      }
      Spend(EEvent1001Dice::Yellow, 1);
      BeginPending(2 * roll);
      Show(goWall, true);
      lastFace1 = lastFace2 = roll, lastMove = 2 * roll;
      throwTwo(roll, roll, force + 2, moveBy(2 * roll));
      break;
    }
    case EEvent1001Dice::Red: {
      std::vector<int> w;
      for (int k = 2; k <= 12; ++k) w.push_back(weightAt(at + k));
      if (int k = WeightedDraw(w)) {
        // The first weight belongs to a sum of 2, so position k stands for a sum of k + 1.
        roll = k + 1;
        LogDraw(k + 1, w[k - 1]);
      } else
        roll = RandomInt(2, 13);  // two dice never show less than 2
      // Splits the sum so that both faces stay within 1 to 6. For 9, lo is 3 and hi is 6;
      // RandomInt leaves out hi, so f2 is 3 to 5 and the other face 6 to 4. For 2 and 12 the
      // bounds meet and only one split exists.
      int lo = roll <= 7 ? 1 : roll - 6, hi = roll <= 7 ? roll - 1 : 6;
      int f2 = lo >= hi ? lo : RandomInt(lo, hi);
      if (CheatRoll1 > 0 && CheatRoll2 > 0) {
        roll = CheatRoll1 + CheatRoll2;
        f2 = CheatRoll2;
        CheatRoll1 = CheatRoll2 = 0;
      }
      Spend(EEvent1001Dice::Red, 1);
      BeginPending(roll);
      Show(goWall, true);
      lastFace1 = roll - f2, lastFace2 = f2, lastMove = roll;
      throwTwo(roll - f2, f2, force + 2, moveBy(roll));
      break;
    }
    case EEvent1001Dice::Green: {
      Spend(EEvent1001Dice::Green, 1);
      // Takes the first entry more than one past the current cell, which keeps the move at 1 or
      // more, and lands on cell e - 1. From cell 4, an entry of 10 gives a move of 5.
      for (int e : kLuckyCells)
        if (at + 1 < e) {
          roll = e - at - 1;
          break;
        }
      BeginPending(roll);
      lastFace1 = roll, lastFace2 = 0, lastMove = roll;
      throwOne(roll, force, moveBy(roll));
      break;
    }
  }
}

void Event1001Controller::AddPoints(int amount) {
  auto* d = Data();
  if (!d) return;
  // The points count before the flying reward starts, so a cut animation loses none. The callback
  // only plays the sound, pulses the shop button and refreshes the labels.
  d->Point += amount;
  auto* ui = TryInstance<UIController>();
  if (!ui) {
    UpdateTextResource();
    return;
  }
  engine::Ref<Event1001Controller> self(this);
  ui->SpawnItemRewardPool("Point_1001", amount, ui->gameObject(), goPlayer.Get(),
                          txtPoint ? txtPoint->gameObject() : nullptr, [self] {
                            Sound("dice_coin");
                            if (auto* c = self.Get()) {
                              if (auto* pulse = c->dsaBtnShop.Get()) pulse->PlayAnim();
                              c->UpdateTextResource();
                            }
                          });
}

engine::Routine Event1001Controller::IPlayerMove(int rollValue) {
  co_await engine::WaitForSeconds(0.35);
  auto* d = Data();
  if (!d) co_return;
  const int start = d->Step;
  const int end = d->Step + rollValue;
  // Step names the target from here on, while the figure is still walking, so the loop relies on
  // start and end instead.
  d->Step = end;
  bool lapDone = false;
  const float bonus = bonusRatio;
  // Called right after a hop's points are added, with no wait between, so a walk cut off at a wait
  // never leaves a paid hop uncounted.
  auto hopPaid = [d] {
    if (d->PendingRoll.Move > 0) ++d->PendingRoll.Paid;
  };
  for (int i = start + 1; i <= end; ++i) {
    int cell = i % 24;
    auto* board = boardEvent1001Controller.Get();
    auto* cellGo = board ? board->GetCellTransform(cell) : nullptr;
    if (auto* p = goPlayer.Get(); p && cellGo) {
      engine::Tweens::Move(p, cellGo->WorldPosition(), 0.4f);
      if (p->ChildCount() > 0) {
        auto* figure = p->Child(0);
        engine::Tweens::NewSequence()
            .Append(engine::Tweens::MoveLocalY(figure, 150, 0.2f))
            .Append(engine::Tweens::MoveLocalY(figure, 100, 0.2f));
      }
    }
    co_await engine::WaitForSeconds(0.4);
    Sound("dice_step");
    if (cellGo)
      engine::Tweens::NewSequence()
          .Append(engine::Tweens::Scale(cellGo, 1.2f, 0.15f))
          .Append(engine::Tweens::Scale(cellGo, 1.0f, 0.15f));
    if (cell != 0) {
      AddPoints(static_cast<int>(bonus * static_cast<float>(PointPerStep)));
      hopPaid();
      co_await engine::WaitForSeconds(0.05);
    } else {
      lapDone = true;
      // The level rises before its bonus is worked out: going from 4 to 5 pays 50 plus
      // PointPerLevel.
      d->Level += 1;
      engine::Ref<Event1001Controller> self(this);
      if (auto* ui = TryInstance<UIController>())
        ui->SpawnItemRewardPool("Level_1001", 1, ui->gameObject(), goPlayer.Get(),
                                txtLevel ? txtLevel->gameObject() : nullptr, [self] {
                                  Sound("dice_level");
                                  if (auto* c = self.Get()) {
                                    if (auto* pulse = c->dsaBtnLevel.Get()) pulse->PlayAnim();
                                    c->UpdateTextLevel();
                                  }
                                });
      else
        UpdateTextLevel();
      co_await engine::WaitForSeconds(0.5);
      AddPoints(static_cast<int>(static_cast<float>(d->Level * 10)) + PointPerLevel);
      hopPaid();
      co_await engine::WaitForSeconds(1.0);
      co_await engine::WaitForSeconds(0.05);
    }
  }
  const int landing = d->CurrentCell();
  // A copy, so the reward does not depend on boardConfig staying unchanged during the waits. An
  // empty board gives type 0, which pays nothing.
  const Cell1001Config cfg =
      landing < static_cast<int>(boardConfig.size()) ? boardConfig[landing] : Cell1001Config{};
  // The landing is paid now: the roll is no longer pending.
  d->PendingRoll = {};
  // The cases pay before their first wait, so a walk cut off during those waits has already
  // received its landing. Type 1 amounts were scaled by UpdateBoard and need no bonus here.
  switch (cfg.Type) {
    case 1:
      d->Point += cfg.Amount;
      co_await engine::WaitForSeconds(0.5);
      break;
    case 2:
      OnOpenChest();
      if (IsAutoPlay) co_await CloseRewardLater(2.75f);
      break;
    case 3:
      d->AddDice(EEvent1001Dice::White, cfg.Amount);
      ShowReward("1001_1_1", cfg.Amount);
      if (IsAutoPlay) co_await CloseRewardLater(0.75f);
      break;
    case 4: {
      int kind = RandomInt(2, 5);
      d->AddDice(static_cast<EEvent1001Dice>(kind), 1);
      ShowReward("1001_1_" + std::to_string(kind), 1);
      ++logDice;
      if (IsAutoPlay) co_await CloseRewardLater(0.75f);
      break;
    }
    default: break;
  }
  if (auto* dc = TryInstance<DataController>()) dc->SaveData(false);
  // The new level's bonus reaches the cells only now, so the landing above was still paid at the
  // old rate.
  if (lapDone) UpdateBoard();
  // AutoPlayLoop starts its next roll once it sees this flag cleared.
  IsRolling = false;
  SetBlock(false);
  UpdateTextResource();
  CheckHasNextDice();
  if (isTester) UpdateLog();
}

// Only shows the panel; the caller has already added the dice.
void Event1001Controller::ShowReward(const std::string& id, int amount) {
  Pack pack;
  pack.Items.push_back(KeyValue(id, std::to_string(amount)));
  RewardPanelController::Spawn(pack, false);
}

// Auto play has nobody to tap the panel away. This closes every reward panel still open, whoever
// spawned it.
engine::Routine Event1001Controller::CloseRewardLater(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  for (auto* panel : GetWorld().FindObjectsOfType<RewardPanelController>())
    if (!panel->isClose) panel->OnClickClose();
}

void Event1001Controller::OnOpenChest() {
  auto* d = Data();
  auto* dc = TryInstance<DataController>();
  if (!d || !dc) return;
  int r = RandomInt(0, 100);
  // The tutorial flag must be read before it is cleared on the next line. The reward is granted
  // and saved before the panel opens, so closing the game there does not lose it.
  auto [id, amount] = ChestReward(IsTutorial, r);
  IsTutorial = false;
  Event1001Rewards::GrantChest(id, amount);
  dc->SaveData(false);
  Pack pack;
  pack.Items.push_back(KeyValue(id, std::to_string(amount)));
  RewardPanelController::Spawn(pack, false, chestPanel);
}

// ---------------------------------------------------------------- screen

void Event1001Controller::UpdateTextResource() {
  auto* d = Data();
  if (!d) return;
  SetText(txtPoint, std::to_string(d->Point));
  SetText(txtDice, std::to_string(d->GetDiceAmount(static_cast<EEvent1001Dice>(CurrentDice))));
  // Ids run from 1 to MaxDiceID and the last wraps to 1. The label matches what OnClickNextDice
  // selects only while listDice is in id order.
  int next = CurrentDice % MaxDiceID + 1;
  SetText(txtNextDice, std::to_string(d->GetDiceAmount(static_cast<EEvent1001Dice>(next))));
}

void Event1001Controller::UpdateTextLevel() {
  auto* d = Data();
  int level = d ? d->Level : 0;
  SetText(txtLevel, std::to_string(level));
  // The same bonus as bonusRatio, as a percentage: level 3 reads 30%.
  SetText(txtBonus, Tr("txt_bonus", "Coins +") + std::to_string(level * 10) + "%");
}

// The hint concerns the dice not selected now, and a kind counts only if it suffices for a whole
// roll.
void Event1001Controller::CheckHasNextDice() {
  nextDiceHintShown = false;
  if (auto* d = Data())
    for (int k = 1; k <= MaxDiceID; ++k) {
      if (k == CurrentDice) continue;
      int need = k == 1 ? CostRollWhite : 1;
      if (d->GetDiceAmount(static_cast<EEvent1001Dice>(k)) >= need) nextDiceHintShown = true;
    }
  Show(goNotifNextDice, nextDiceHintShown);
}

void Event1001Controller::CheckTutorial() {
  auto* d = Data();
  auto* dc = TryInstance<DataController>();
  if (!d || !dc) return;
  // The walk adds to Step without wrapping it at 24, so later laps do not bring back the values 0
  // and 3 tested here. Step 3 is where a first tutorial roll ends.
  if (d->Step == 0) {
    IsTutorial = true;
    // The arrival gift comes once per zone, and is saved at once.
    if (d->FreeDiceZone != d->Zone) {
      d->FreeDiceZone = d->Zone;
      d->AddDice(EEvent1001Dice::White, CostRollWhite);
      dc->SaveData(false);
    }
    SetText(txtDice, Tr("txt_free", "Free"));
    if (!goTutorial && GetWorld().GetCatalogue().HasTemplate(pfTutorial))
      goTutorial = GetWorld().Instantiate(pfTutorial, uiRoot ? uiRoot.Get() : gameObject());
    return;
  }
  if (d->Step == 3 && !d->IsShowInfo) {
    // Saved before the panel opens, so it is not opened by itself again.
    d->IsShowInfo = true;
    dc->SaveData(false);
    OnClickInfo(true);
    return;
  }
  // Opens the shop once in this controller's life, if at least one listed item is affordable at
  // its scaled price. Entries whose value is not a whole number are skipped.
  if (auto* lc = TryInstance<LiveopsController>(); lc && !shopShownOnArrival_) {
    const float mult = dc->MultiplierConfig.Event_1001_Shop_Cost;
    for (const auto& kv : lc->ListCurrentItem1001)
      if (int price = 0;
          numtext::TryParseInt(kv.Value, price) && Event1001Config::ShopCost(price, mult) <= d->Point) {
        shopShownOnArrival_ = true;
        OnClickShopBtn();
        break;
      }
  }
  if (d->GetDiceAmount(EEvent1001Dice::White) >= CostRollWhite) ShowHandTutorial();
}

// Moves one place round a ring of four, so listDice must hold four entries. With j at 3, die 0
// replaces die 3 as the current one, the preview moves from 0 to 1, and CurrentDice becomes
// listDice[0].
void Event1001Controller::OnClickNextDice() {
  int j = 0;
  for (size_t i = 0; i < listDice.size(); ++i)
    if (static_cast<int>(listDice[i]) == CurrentDice) j = static_cast<int>(i);
  auto at = [](std::vector<engine::Ref<engine::GameObject>>& v, int i) -> engine::GameObject* {
    return i < static_cast<int>(v.size()) ? v[i].Get() : nullptr;
  };
  if (auto* g = at(goDices, j)) g->SetActive(false);
  if (auto* g = at(goDices, (j + 1) % 4)) g->SetActive(true);
  if (auto* g = at(goNextDices, (j + 1) % 4)) g->SetActive(false);
  if (auto* g = at(goNextDices, (j + 2) % 4)) g->SetActive(true);
  CurrentDice = static_cast<int>(listDice[(j + 1) % 4]);
  UpdateTextResource();
  if (auto* t = tfNextDice.Get()) engine::Tweens::Rotate(t, t->localRotation - 360, 1);
  CheckHasNextDice();
  if (auto* parent = tfDiceInfo.Get(); parent && TryInstance<SmartPool>() &&
                                       GetWorld().GetCatalogue().HasTemplate(pfDiceInfo)) {
    auto* info = SmartPool::Instance()->Spawn(pfDiceInfo, parent);
    if (info) {
      if (auto* t = info->GetComponentInChildren<engine::Text>(true))
        t->text = Tr("txt_info_dice_" + std::to_string(CurrentDice), "txt_info_dice_" + std::to_string(CurrentDice));
      engine::Ref<engine::GameObject> ref(info);
      // The info object goes back to the pool after 1.4 seconds, unless it has been destroyed by
      // then.
      Invoke([ref] {
        if (auto* g = ref.Get()) SmartPool::ReturnToPool(g);
      }, 1.4f);
    }
  }
}

void Event1001Controller::OnClickLevelBtn() {
  auto* d = Data();
  std::string text = Tr("txt_level_bonus", "Event Coins received") + " +" + std::to_string((d ? d->Level : 0) * 10) + "%";
  if (!GetWorld().GetCatalogue().HasTemplate(pfRewardTooltip)) return;
  auto* tip = GetWorld().Instantiate(pfRewardTooltip, uiRoot ? uiRoot.Get() : gameObject());
  if (!tip) return;
  if (txtLevel) tip->SetWorldPosition(txtLevel->gameObject()->WorldPosition());
  if (auto* t = tip->GetComponentInChildren<engine::Text>(true)) t->text = text;
  GetWorld().Destroy(tip, 2.0);
}

void Event1001Controller::OnClickInfo(bool active) {
  Show(infoPanel, active);
  auto* d = Data();
  // In zone 1 the roll hint waits until the player closes the info panel that CheckTutorial opened
  // at step 3.
  if (!active && d && d->Zone == 1 && d->Step == 3) ShowHandTutorial();
}

void Event1001Controller::OnClickShopBtn() {
  if (GetWorld().GetCatalogue().HasTemplate(goShopCanvas))
    GetWorld().Instantiate(goShopCanvas, uiRoot ? uiRoot.Get() : gameObject());
}

void Event1001Controller::OnClickBuyDice() {
  if (GetWorld().GetCatalogue().HasTemplate(goBuyDiceCanvas))
    GetWorld().Instantiate(goBuyDiceCanvas, uiRoot ? uiRoot.Get() : gameObject());
}

// White dice can be bought, so their shop opens. For another kind an arrow shows for two seconds,
// and further clicks add no second arrow meanwhile.
void Event1001Controller::OnClickCantRoll() {
  if (CurrentDice == static_cast<int>(EEvent1001Dice::White)) {
    OnClickBuyDice();
    return;
  }
  if (goArrowSpecialDice || !GetWorld().GetCatalogue().HasTemplate(pfArrowSpecialDice)) return;
  auto* arrow = GetWorld().Instantiate(pfArrowSpecialDice, uiRoot ? uiRoot.Get() : gameObject());
  if (!arrow) return;
  arrow->localPosition = {0, 480, 0};
  goArrowSpecialDice = arrow;
  GetWorld().Destroy(arrow, 2.0);
}

void Event1001Controller::OnClickClose() {
  if (auto* lc = TryInstance<LiveopsController>()) {
    // Set before the call, so that the handler can already see it.
    lc->IsBackFromEvent1001 = true;
    lc->OnClickBack1001Btn("");
  }
}

void Event1001Controller::ShowHandTutorial() {
  // Does nothing while a hand is already on the button.
  if (goHandTutorial || !goBtnRoll || !GetWorld().GetCatalogue().HasTemplate(pfHandTutorial)) return;
  auto* hand = GetWorld().Instantiate(pfHandTutorial, goBtnRoll.Get());
  if (!hand) return;
  hand->localPosition = {54, -60, 0};
  goHandTutorial = hand;
}

void Event1001Controller::OnAutoPlay() {
  IsAutoPlay = true;
  if (auto* t = tfRoll.Get())
    if (auto* spin = t->GetComponent<Event1001DiceRotate>()) spin->SetEnabled(true);
  Show(goAutoPlay, true);
  Show(goTutAutoPlay, false);
  // A loop still running is stopped first, so that two never roll side by side. IsAutoPlay is
  // already true by now, as the new loop ends at once without it.
  if (autoRoutine_) GetWorld().StopRoutine(autoRoutine_);
  autoRoutine_ = StartRoutine(AutoPlayLoop(IsGDMode));
}

void Event1001Controller::OnStopAutoPlay() {
  IsAutoPlay = false;
  if (auto* t = tfRoll.Get()) {
    if (auto* spin = t->GetComponent<Event1001DiceRotate>()) spin->SetEnabled(false);
    engine::Tweens::Rotate(t, 0, 1.5f);
  }
  Show(goAutoPlay, false);
  Show(goTutAutoPlay, true);
  if (autoRoutine_) GetWorld().StopRoutine(autoRoutine_);
  autoRoutine_ = 0;
}

engine::Routine Event1001Controller::AutoPlayLoop(bool designer) {
  while (IsAutoPlay) {
    if (!IsRolling) {
      if (designer) CheckGDMode();
      if (CanRoll()) {
        OnClickRoll();
      } else {
        // Cleared first, so that OnStopAutoPlay does not try to stop the very routine it is being
        // called from.
        autoRoutine_ = 0;
        OnStopAutoPlay();
        co_return;
      }
    }
    // While a roll is under way the loop just looks again every 0.2 seconds.
    co_await engine::WaitForSeconds(0.2);
  }
}
