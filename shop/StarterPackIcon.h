#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/KeyValue.h"
#include "foundation/Message.h"
#include "foundation/Singleton.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The offer button of the hub and the board and the factory of the timed pack panels: the
// starter offer (pack 1 for its life time from its first sighting, then pack 2, until either is
// bought), the progress series of "ProgressPackConfig" (72 hours each once its level is
// reached) and the inventory packs. A panel template is "PackPanel/" + its product id; without
// one the request is logged and a close callback runs at once. It also places the mini pack of
// the running offer ("MiniPack/" + its product id) inside other panels. May be absent.
class StarterPackIcon : public Singleton<StarterPackIcon>, public IMessageHandle {
 public:
  static constexpr const char* SHOULD_OPEN_STARTER = "should_open_starter";
  static constexpr double kProgressLifeTime = 259200;
  static constexpr double kDefaultLifeTime = 86400;

  std::vector<std::string> starterPackIds{"norvane.plumvale.starter1", "norvane.plumvale.starter2"};
  std::vector<int> saleValues{75, 90};
  std::vector<std::string> inventoryPackIds{"norvane.plumvale.inventory1", "norvane.plumvale.inventory2",
                                            "norvane.plumvale.inventory3", "norvane.plumvale.inventory4"};
  engine::Ref<engine::GameObject> StarterpackBtn, ClockCountDown, goBtnPackMenu;
  engine::Ref<engine::Text> coundownText, saleText;
  std::vector<engine::Ref<engine::GameObject>> ProgressBtn;
  float packLifeTime = 0;
  bool isInMergePlay = false;
  bool hasPackActive = true;

  static std::string PanelAddress(const std::string& productId) { return "PackPanel/" + productId; }
  // The small advert of a pack placed inside other panels, and the one shown while no offer runs.
  static std::string MiniPackAddress(const std::string& productId) { return "MiniPack/" + productId; }
  static constexpr const char* kMiniPackDefault = "MiniPack/Default";
  std::string miniPackDefault = kMiniPackDefault;

  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Handle(const Message& message) override;

  bool IsStarterPackActive() const;
  int GetActivePack() const;
  bool IsPackActive() const;
  void OnClick(std::function<void()> callbackWhenClose);
  void OnClickOpen() { OnClick(nullptr); }
  void OnBtnProgressPackClick(int packNo);
  bool SpwanMiniPack(engine::GameObject* parent);
  void SpawnInventoryPack();
  void CheckOpenPanelStater();
  void SetIconActive(bool active);
  void SetClockStarterPack();
  void SetProgressPack();
  // Seconds left in the current window of a pack that repeats every `lifeTime` from `stamp`.
  static double WindowRemain(double lifeTime, double stamp, double now);
  // The catalogue life time of a timed pack; a missing or non-positive one reads as a day (logged).
  static double LifeTime(const std::string& packId);

  // "ProgressPackConfig": lowest player level -> product id, in series order. Rows whose level
  // is not a number are dropped with a log line.
  static std::vector<KeyValue> ReadProgressPackConfig();
  static bool IsBuyProgressPack(const std::string& pId);

 private:
  void Refresh(bool activation);
  engine::GameObject* OpenPanel(const std::string& productId, const std::string& what, double lifeTime,
                                std::function<void()> callbackWhenClose);
  engine::Routine Countdown();
  int countdownRoutine_ = 0;
  bool subscribed_ = false;
};

// The countdown label of a pack panel: the normal kind counts down the pack's window (once, or
// repeating), the progress kind the running progress pack's 72 hours.
class PackCountDown : public engine::Component {
 public:
  enum class PACK_TYPE { normal = 0, progress = 1 };
  PACK_TYPE packType = PACK_TYPE::normal;
  std::string packId = "norvane.ostlery.coinpack1";
  bool shouldResetPackCountdown = false;
  engine::Ref<engine::Text> coundownText;
  engine::Ref<engine::GameObject> countDownRoot;
  float packLifeTime = 0;

  void OnEnable() override;
  void Start() override;

 private:
  engine::Routine Countdown();
};
