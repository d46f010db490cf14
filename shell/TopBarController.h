#pragma once
#include <string>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/tween/Tween.h"
#include "foundation/Message.h"
#include "foundation/Singleton.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

// The strip of counters at the top of the hub and the board: level with its task ring, coins,
// gems, energy or the unlimited-energy timer. Runs on-screen energy regeneration once a second
// and is where coins, gems and energy visibly arrive (the bursts never change balances).
class TopBarController : public Singleton<TopBarController>, public IMessageHandle {
 public:
  static constexpr const char* SHOULD_SHOW_TOP_NOTIFICATION = "should_show_top_notification";

  engine::Ref<engine::GameObject> goStarterPackIcon, goEnergyNormal, goUnlimitedEnergy;
  engine::Ref<engine::Text> levelText, goldText, rubyText, energyText, energyCountDownText,
      unlimitedEnergyCountDownText;
  engine::Ref<engine::GameObject> tfGold, tfRuby, tfEnergy, tfUnlimitEnergy;
  engine::Ref<engine::Image> TaskLevelProgress;
  engine::Ref<engine::GameObject> effCanLevelUp;
  // Template addresses.
  std::string energyPanelTemplate = "BuyEnergyPanel", levelPanelTemplate = "LevelPanel",
              cashExchangeTemplate = "CashExchangePanel", goldPropTemplate = "GoldProp",
              rubyPropTemplate = "RubyProp", energyPropTemplate = "EnergyProp",
              unlimitEnergyPropTemplate = "UnlimitEnergyProp", shopPanelTemplate = "ShopPanel",
              The_end = "TheEndPanel";
  engine::Ref<engine::GameObject> gemNotification;
  std::string sfxCollectExperience = "sfx_collect_experience", sfxLvUpAvailable = "sfx_lv_up_available";
  double timeStamp = 0, notiTimeStamp = 0;
  engine::Tween EnergyTweentext, CoinTweentext, GemTweentext;

  // True while the unlimited-energy display is shown.
  bool unlimitedEnergyUIActive = false;

  void Start() override;
  void OnDestroy() override;
  void Update() override;
  void Handle(const Message& message) override;

  void UpdateStatus();
  // Shows the balances again once rewards flying now have landed (real time).
  void UpdateStatusAfter(float seconds);
  void CheckNotification();
  void ActiveUnlimitedEnergyUI(bool active);
  void UpdateTextEnergyCountTime(bool active, const std::string& text);

  void OnClickEnergyBtn();
  void OnClickLevelBtn();
  void OnClickCashExchange();
  void OnClickOpenShop(const std::string& focusRegion);

  void SpawnEarnGoldEffect(engine::Vec3 spawnPos, int amount);
  void SpawnEarnGoldEffect(engine::Vec3 spawnPos, engine::Vec3 desPos, int amount);
  void SpawnEarnRubyEffect(engine::Vec3 spawnPos, int amount);
  void SpawnEarnRubyEffect(engine::Vec3 spawnPos, engine::Vec3 desPos, int amount);
  void SpawnEarnEnergyEffect(engine::Vec3 spawnPos, int amount);
  void SpawnEarnEnergyEffect(engine::Vec3 spawnPos, engine::Vec3 desPos, int amount);
  void SpawnEarnUnlimitEnergyEffect(engine::Vec3 spawnPos);
  void SpawnEarnUnlimitEnergyEffect(engine::Vec3 spawnPos, engine::Vec3 desPos);

  // Bursts from a board object (the board's consumable taps).
  void SpawnEnergyEffect(engine::GameObject* from, int amount);
  void SpawnGoldEffect(engine::GameObject* from, int amount);
  void SpawnGemEffect(engine::GameObject* from, int amount);

  // The number a counter text shows (0 for none).
  static int TextNumber(const engine::Text* text);

 private:
  enum class Kind { Gold, Gem, Energy };
  void Burst(Kind kind, engine::Vec3 spawnPos, engine::Vec3 desPos, int amount);
  engine::Vec3 DefaultTarget(Kind kind) const;
  engine::GameObject* MakeProp(const std::string& address, const char* sprite);
  void OncePerSecond();
  bool subscribed_ = false;
};
