#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/JsonUtility.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/KeyValue.h"
#include "foundation/Message.h"

namespace engine {
class Animator;
class Button;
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
  bool IsBought(const std::string& name) const;
  // A purchase of one of today's entries marks it bought ("1") in the stored record; false when
  // the product is none of today's entries or was already marked.
  static bool MarkBought(const std::string& productId);
  // Seconds to the countdown's target: local noon before noon, else the next local midnight.
  static double SecondsToTarget();
};

// State shared by the cells of the daily pack panel: the chosen cell and what a tap on a cell does.
struct Context {
  int SelectedIndex = -1;
  std::function<void(int)> OnCellClicked;
};

// A cell of the daily pack panel. Its animator's "scroll" state places it along the list: the
// cell sits at its normalised position in that state, frozen there.
class BoxElement : public engine::Component {
 public:
  int Index = -1;
  std::shared_ptr<::Context> Context;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::GameObject> buyButton, boughtMark;
  float currentPosition = 0;

  void SetupContext(std::shared_ptr<::Context> context) { Context = std::move(context); }
  bool IsVisible() const;
  void SetVisible(bool visible);
  void UpdatePosition(float position);
  // A bought entry shows its mark in place of its buy button.
  void SetBought(bool bought);
  void OnClick();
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

// The daily pack panel's buttons: close, and the way on to the shop.
class DailyPackPanelController : public engine::Component {
 public:
  void OnBtnCloseClick() { OnHide(); }
  void OnHide();
  void OnBtnShopClick();

 private:
  engine::Routine OpenShop();
};

// The daily pack panel: shows the day's three candidates from its pools (cells named after them).
class StarterPackController : public engine::Component {
 public:
  std::vector<engine::Ref<BoxElement>> pool1, pool2, pool3;
  std::vector<engine::Ref<BoxElement>> packsActive;
  engine::Ref<engine::Text> countdownText;
  std::shared_ptr<::Context> Context = std::make_shared<::Context>();
  PackStaterData psd;
  // Normalised distance between two neighbouring cells on the "scroll" track.
  static constexpr float kCellStep = 0.25f;

  // Candidates per pool for the panel: 2 below level 14, 4 to 21, 6 from 22.
  static int PerPool(int level);
  void Start() override;
  void PackUpdate();
  PackStaterData ResetPackage();
  BoxElement* GetBoxElement(const std::string& name) const;
  // Scrolls the list so that the cell of this index sits in the middle.
  void SelectCell(int index);
  void OnHide();
  // After a daily entry was bought: every open panel sets up again and the hub buttons re-check.
  static void OnEntryBought();

 private:
  void SetUp();
  engine::Routine Countdown();
  int countdown_ = 0;
  bool closing_ = false;
};
