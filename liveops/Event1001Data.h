#pragma once
#include <vector>

#include "engine/JsonUtility.h"
#include "foundation/KeyValue.h"
#include "liveops/Event1001ShopZoneData.h"

// Dice kinds of the dice board.
enum class EEvent1001Dice : int { White = 1, Yellow = 2, Red = 3, Green = 4 };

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
  PV_FIELDS(Zone, EndTime, Level, Step, Point, ListDice, BuyDiceByGem, ListShopZoneData, IsShowInfo)

  // Adds (or, negative, spends) dice of a kind; the kind's entry is made when missing. No save.
  void AddDice(EEvent1001Dice type, int amount);
  int GetDiceAmount(EEvent1001Dice type) const;
  void SetDice(EEvent1001Dice type, int value);
  // Every count to 0; the entries stay.
  void ResetDice();

 private:
  KeyIntValueInt* Find(EEvent1001Dice type);
};
