#pragma once
#include <vector>

#include "engine/JsonUtility.h"
#include "foundation/Event1001ShopZoneData.h"
#include "foundation/KeyValue.h"

// Dice kinds of the dice board.
enum class EEvent1001Dice : int { White = 1, Yellow = 2, Red = 3, Green = 4 };

// A roll whose walk has not ended, saved with its spend so that a quit or a kill before the
// landing still pays the move at the next start.
struct Event1001PendingRoll {
  int Move = 0;   // cells the roll moves; 0 = no roll pending
  int From = 0;   // Step when the roll began
  int Level = 0;  // Level when the roll began (the move's bonus)
  int Paid = 0;   // hops already paid
  bool Tutorial = false;  // a tutorial roll: its chest pays the tutorial reward
  PV_FIELDS(Move, From, Level, Paid, Tutorial)
};

// The dice-board state inside the live-ops save.
struct Event1001Data {
  int Zone = 0;        // 0 not started, 1..5 running, 6 over
  double EndTime = 0;  // end of the current zone (local time stamp)
  int Level = 0;       // laps in the current zone
  int Step = 0;        // cells moved in the current zone
  int Point = 0;       // points held
  std::vector<KeyIntValueInt> ListDice;  // dice kind -> count
  int BuyDiceByGem = 0;
  std::vector<Event1001ShopZoneData> ListShopZoneData;
  bool IsShowInfo = false;
  // The zone whose arrival gift / tutorial gift of white dice has been given (once per zone).
  int FreeDiceZone = 0;
  int TutorialDiceZone = 0;
  // Furniture bought in the point shop and not yet built in the restaurant (the hub builds
  // each and removes it).
  std::vector<int> ListPendingDecoration;
  Event1001PendingRoll PendingRoll;
  PV_FIELDS(Zone, EndTime, Level, Step, Point, ListDice, BuyDiceByGem, ListShopZoneData, IsShowInfo, FreeDiceZone,
            TutorialDiceZone, ListPendingDecoration, PendingRoll)

  // Adds (or, negative, spends) dice of a kind; the kind's entry is made when missing. No save.
  void AddDice(EEvent1001Dice type, int amount);
  int GetDiceAmount(EEvent1001Dice type) const;
  void SetDice(EEvent1001Dice type, int value);
  // Every count to 0; the entries stay.
  void ResetDice();

  // --- point-shop progress (no save) ---
  // The current zone's record (made when missing).
  Event1001ShopZoneData& GetCurrentShopZoneData();
  int CurrentStage() { return GetCurrentShopZoneData().Stage; }
  void SetCurrentStage(int stage) { GetCurrentShopZoneData().Stage = stage; }
  Event1001ShopStageData& GetCurrentStage() { return GetCurrentShopZoneData().GetCurrentStage(); }
  void OnBuyShopItem(int slot) { GetCurrentShopZoneData().OnBuy(slot); }
  // True for every slot of a stage before the current one.
  bool IsBoughtShopItem(int stage, int slot);
  // When every slot of the current stage is bought, moves to the next stage and returns true.
  bool CheckDoneStage();
  // The cell the token stands on.
  int CurrentCell() const { return ((Step % 24) + 24) % 24; }

 private:
  KeyIntValueInt* Find(EEvent1001Dice type);
};
