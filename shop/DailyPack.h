#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/JsonUtility.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/KeyValue.h"
#include "foundation/Message.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The day's three daily-pack offers (preference "DailyStarterPack"): candidate name -> "0".
struct PackStaterData {
  double TimeStamp = 0;
  std::vector<KeyValue> Pack;
  PV_FIELDS(TimeStamp, Pack)

  static constexpr const char* kPref = "DailyStarterPack";
  // The stored record when drawn today; otherwise a new one drawn from the pools with `perPool`
  // candidates of each (fewer when a pool is shorter, logged), stored at once.
  static PackStaterData LoadOrRenew(const std::vector<std::vector<std::string>>& pools, int perPool);
  bool CanBuyOne() const;
  // Seconds to the countdown's target: local noon before noon, else the next local midnight.
  static double SecondsToTarget();
};

// A cell of the daily pack panel.
class BoxElement : public engine::Component {
 public:
  int Index = -1;
  bool IsVisible() const;
  void SetVisible(bool visible);
};

// The hub's daily pack button: shown from player level 5 while an entry of the day is not bought.
class DailyOfferIcon : public engine::Component, public IMessageHandle {
 public:
  engine::Ref<engine::GameObject> go;
  bool isInGameMerge = false;
  std::string dailyPackPanel = "DailyPackPanel";
  std::vector<std::string> pool1, pool2, pool3;  // empty: the shop layout's pools
  engine::Ref<engine::Text> countdownText;
  PackStaterData psd;

  // Candidates per pool for the button: 2 below level 22, 4 to 41, 6 from 42.
  static int PerPool(int level);
  void Start() override;
  void OnDestroy() override;
  void Handle(const Message& message) override;
  void PackUpdate();
  void OnClick();
  bool CheckCanBuyone() const { return psd.CanBuyOne(); }
  PackStaterData ResetPackage();

 private:
  engine::Routine SetUp();
  engine::Routine Countdown();
  int countdown_ = 0;
  bool subscribed_ = false;
};

// The daily pack panel: shows the day's three candidates from its pools (cells named after them).
class StarterPackController : public engine::Component {
 public:
  std::vector<engine::Ref<BoxElement>> pool1, pool2, pool3;
  std::vector<engine::Ref<BoxElement>> packsActive;
  engine::Ref<engine::Text> countdownText;
  PackStaterData psd;

  // Candidates per pool for the panel: 2 below level 14, 4 to 21, 6 from 22.
  static int PerPool(int level);
  void Start() override;
  void PackUpdate();
  PackStaterData ResetPackage();
  BoxElement* GetBoxElement(const std::string& name) const;
  void OnHide();

 private:
  void SetUp();
  engine::Routine Countdown();
  int countdown_ = 0;
  bool closing_ = false;
};
