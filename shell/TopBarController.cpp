/*
 * Keeps the top bar's counters, level ring and energy timers in step with the player's data, and
 * flies reward icons towards the counters. Data and experience messages arrive in Handle and lead
 * to UpdateStatus, which rewrites everything from DataController, while Update polls the energy
 * refill and the gem dot. The gold, gem and energy Spawn methods end in Burst, which launches
 * icons and rolls a counter to the current balance. UpdateStatus and Burst write the same texts,
 * so UpdateStatus stops the rolls before it writes. Rewards have to be booked in the data before
 * their effect is spawned, since Burst reads the balance and never adds the amount.
 */
#include "shell/TopBarController.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "progression/DecorationSkinPanel.h"
#include "progression/PanelLevelController.h"
#include "shell/CurveMove.h"
#include "shop/BuyEnergyController.h"
#include "shop/ShopPanelController.h"

namespace {

// The fallback covers an anchor that was never assigned or has since been destroyed.
engine::Vec3 PosOf(const engine::Ref<engine::GameObject>& go, engine::Vec3 fallback) {
  return go ? go->WorldPosition() : fallback;
}

void SetNumber(const engine::Ref<engine::Text>& t, int v) {
  if (auto* text = t.Get()) text->text = std::to_string(v);
}

void PlaySound(const std::string& name) {
  if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay(name);
}

}  // namespace

// Reads the leading number, so "12/100" gives 12. Empty, non-numeric or overflowing text makes
// stoi throw and counts as 0, as does a missing text component.
int TopBarController::TextNumber(const engine::Text* text) {
  if (!text) return 0;
  try {
    return std::stoi(text->text);
  } catch (...) {
    return 0;
  }
}

void TopBarController::Start() {
  auto* dc = TryInstance<DataController>();
  // UpdateStatus sets the ring too, but it returns early when there is no game data yet.
  if (auto* ring = TaskLevelProgress.Get(); ring && dc) ring->fillAmount = 1 - dc->GetTaskLevelProgress();
  UpdateStatus();
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnDataChange, this);
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnGainExp, this);
  // The manager keeps a pointer to this bar, so OnDestroy has to remove it. The flag makes that
  // happen only if Start got as far as subscribing.
  subscribed_ = true;
  // Both polls count from now. The dot is therefore checked once by hand below instead of staying
  // undecided for the first 30 seconds.
  timeStamp = notiTimeStamp = engine::Time::time();
  CheckNotification();
}

void TopBarController::OnDestroy() {
  if (subscribed_) {
    MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnDataChange, this);
    MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnGainExp, this);
    subscribed_ = false;
  }
  Singleton<TopBarController>::OnDestroy();
}

void TopBarController::UpdateStatus() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return;
  // Stop the counter tweens (the only tweens on the bar): one still rolling would overwrite the
  // balance written here.
  engine::Tweens::Kill(this);
  // The handles are cleared along with the tweens, so Burst does not take a stopped roll for a
  // running one.
  CoinTweentext = GemTweentext = EnergyTweentext = {};
  SetNumber(levelText, dc->Level());
  SetNumber(goldText, dc->Gold());
  SetNumber(rubyText, dc->Gem());
  SetNumber(energyText, dc->Energy());
  // The ring empties as progress grows: progress 0.25 gives a fill of 0.75, and progress 1 gives
  // 0, which lights the level-up glow. A level without data keeps the full ring and no glow.
  float fill = 1;
  if (dc->GetPlayerLevelData(dc->Level())) fill = 1 - dc->GetTaskLevelProgress();
  if (auto* ring = TaskLevelProgress.Get()) ring->fillAmount = fill;
  if (auto* glow = effCanLevelUp.Get()) glow->SetActive(fill == 0);
  ActiveUnlimitedEnergyUI(dc->IsInfinityEnergy);
}

// Runs on unscaled time, so the refresh comes even while the game is paused. It also stops rolling
// counters: a Burst roll ends about 1.3 s after its start at normal speed, and a shorter wait cuts
// it off at the final balance.
void TopBarController::UpdateStatusAfter(float seconds) {
  engine::Ref<TopBarController> self(this);
  Invoke([self] {
    if (auto* top = self.Get()) top->UpdateStatus();
  }, seconds, /*unscaled=*/true);
}

void TopBarController::Handle(const Message& message) {
  if (message.type != PimMessageType::OnDataChange && message.type != PimMessageType::OnGainExp) return;
  UpdateStatus();
  // The bar is refreshed first, then the sound is chosen: one for a level-up that is now
  // available, another for ordinary experience or when there is no data controller.
  if (message.type == PimMessageType::OnGainExp) {
    auto* dc = TryInstance<DataController>();
    PlaySound(dc && dc->CanLevelUp() ? sfxLvUpAvailable : sfxCollectExperience);
  }
}

void TopBarController::Update() {
  const double now = engine::Time::time();
  if (now - timeStamp > 1) {
    // The stamp jumps to now rather than ahead by one second, so a long stall leads to one call
    // and not a burst of them. The refill loses nothing by this, as it measures from its own saved
    // stamp.
    timeStamp = now;
    OncePerSecond();
  }
  if (now - notiTimeStamp > 30) {
    notiTimeStamp = now;
    CheckNotification();
  }
}

void TopBarController::OncePerSecond() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return;
  if (dc->IsInfinityEnergy) {
    if (auto* t = unlimitedEnergyCountDownText.Get()) t->text = ToolHelper::GetTextTime(dc->GetInfinityEnergyRemain());
    // One timer at a time: the refill countdown waits while the energy is unlimited.
    UpdateTextEnergyCountTime(false, "");
    return;
  }
  if (dc->Energy() >= DataController::ENERGY_MAX) {
    UpdateTextEnergyCountTime(false, "");
    return;
  }
  // The refill uses wall-clock time because its stamp lives in the game data and has to stay
  // meaningful between sessions, which engine time does not.
  const double wallNow = ToolHelper::ConvertToUnixTimeNow();
  GameData& data = *dc->GetGameData();
  // Floor matters for negative values: half a second back gives -1 and is caught below, while a
  // plain cast would turn it into 0.
  long long b = static_cast<long long>(std::floor(wallNow - data.EnergyTimeStamp));
  if (b < 0) {
    // The wall clock was set back: count the interval from now instead of waiting for the old stamp.
    data.EnergyTimeStamp = wallNow;
    b = 0;
  }
  if (b >= DataController::ENERGY_COOLDOWN) {
    if (dc->Energy() < DataController::ENERGY_MAX) {
      // Several intervals may have passed since the stamp, and integer division grants the whole
      // ones: 2.5 cooldowns give 2 energy. That can overshoot the maximum, so the next line brings
      // it back. The message then makes this bar, among other subscribers, redraw.
      dc->AddEnergy(static_cast<int>(b / DataController::ENERGY_COOLDOWN), true);
      if (dc->Energy() > DataController::ENERGY_MAX) dc->SetEnergy(DataController::ENERGY_MAX);
      MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDataChange));
    }
    data.EnergyTimeStamp = wallNow;
  }
  UpdateTextEnergyCountTime(true, ToolHelper::GetTextTime(static_cast<double>(DataController::ENERGY_COOLDOWN - b)));
}

void TopBarController::CheckNotification() {
  auto* dot = gemNotification.Get();
  if (!dot) return;
  auto* ads = TryInstance<AdsController>();
  auto* dc = TryInstance<DataController>();
  // The setting counts as 1 until OnClickOpenShop writes 0, so the dot stays off once the shop has
  // been opened from here. The level test matches the shop button, which also works from level 5.
  bool show = engine::Prefs::GetInt(SHOULD_SHOW_TOP_NOTIFICATION, 1) == 1 && ads && ads->CanShowAds("Ad_Gem") &&
              ads->IsRewardVideoAdsReady() && dc && dc->Level() > 4;
  dot->SetActive(show);
}

// Switches the display only, not the data. Turning it off does not bring the refill countdown back
// by itself; the next OncePerSecond does that if energy is below the maximum.
void TopBarController::ActiveUnlimitedEnergyUI(bool active) {
  unlimitedEnergyUIActive = active;
  if (auto* go = goUnlimitedEnergy.Get()) go->SetActive(active);
  if (auto* go = goEnergyNormal.Get()) go->SetActive(!active);
  if (active) UpdateTextEnergyCountTime(false, "");
}

void TopBarController::UpdateTextEnergyCountTime(bool active, const std::string& text) {
  auto* t = energyCountDownText.Get();
  if (!t) return;
  t->gameObject()->SetActive(active);
  // A hidden countdown keeps its old text, which is why callers may pass an empty string when
  // hiding it.
  if (active) t->text = text;
}

void TopBarController::OnClickEnergyBtn() {
  auto* dc = TryInstance<DataController>();
  if (!dc || dc->Level() < 4) return;
  auto& world = GetWorld();
  // Without a registered template a bare object takes its place, and the controller is added below
  // if the object lacks one. Both roads end with a working BuyEnergyController.
  engine::GameObject* panel = world.GetCatalogue().HasTemplate(energyPanelTemplate)
                                  ? world.Instantiate(energyPanelTemplate)
                                  : world.CreateObject("BuyEnergyPanel");
  auto* buy = panel->GetComponent<BuyEnergyController>();
  if (!buy) buy = panel->AddComponent<BuyEnergyController>();
  buy->actionAfterClose = true;
}

void TopBarController::OnClickLevelBtn() {
  auto* dc = TryInstance<DataController>();
  if (!dc) return;
  // Nothing while a furniture's skin panel is open.
  if (auto* skins = DecorationSkinPanel::Find(); skins && skins->gameObject()->ActiveInHierarchy()) return;
  // One level panel at a time.
  for (auto* open : GetWorld().FindObjectsOfType<PanelLevelController>())
    if (!open->IsHiding() && !open->gameObject()->IsDestroying()) return;
  const std::string& address = dc->Level() == 169 ? The_end : levelPanelTemplate;
  if (GetWorld().GetCatalogue().HasTemplate(address))
    GetWorld().Instantiate(address);
  else
    engine::Log::Info("TopBarController.OnClickLevelBtn: no template \"" + address + "\" yet");
}

void TopBarController::OnClickCashExchange() {
  if (GetWorld().GetCatalogue().HasTemplate(cashExchangeTemplate))
    GetWorld().Instantiate(cashExchangeTemplate);
  else
    engine::Log::Info("TopBarController.OnClickCashExchange: no cash-exchange panel yet");
}

void TopBarController::OnClickOpenShop(const std::string& focusRegion) {
  auto* dc = TryInstance<DataController>();
  if (!dc || dc->Level() < 5) return;
  // The setting must be written before CheckNotification runs at the end, otherwise the dot would
  // stay lit until a later check.
  engine::Prefs::SetInt(SHOULD_SHOW_TOP_NOTIFICATION, 0);
  ShopPanelController::Spawn(focusRegion);
  CheckNotification();
}

engine::Vec3 TopBarController::DefaultTarget(Kind kind) const {
  engine::Vec3 own = gameObject()->WorldPosition();
  switch (kind) {
    case Kind::Gold: return PosOf(tfGold, own);
    case Kind::Gem: return PosOf(tfRuby, own);
    case Kind::Energy: {
      auto* dc = TryInstance<DataController>();
      // With unlimited energy the icons head for the unlimited display, since the normal one is
      // hidden then.
      return dc && dc->IsInfinityEnergy ? PosOf(tfUnlimitEnergy, own) : PosOf(tfEnergy, own);
    }
  }
  return own;
}

// The prop becomes a child of the bar either way. The fallback is a plain image without a
// CurveMove, so callers add the mover themselves when it is missing.
engine::GameObject* TopBarController::MakeProp(const std::string& address, const char* sprite) {
  auto& world = GetWorld();
  if (world.GetCatalogue().HasTemplate(address)) return world.Instantiate(address, gameObject());
  auto* go = world.CreateObject(address, gameObject());
  go->AddComponent<engine::Image>()->sprite = sprite;
  return go;
}

void TopBarController::Burst(Kind kind, engine::Vec3 spawnPos, engine::Vec3 desPos, int amount) {
  const std::string& address = kind == Kind::Gold  ? goldPropTemplate
                               : kind == Kind::Gem ? rubyPropTemplate
                                                   : energyPropTemplate;
  const char* sprite = kind == Kind::Gold ? "icon_gold" : kind == Kind::Gem ? "icon_Gem" : "icon_Energy";
  // The icon count follows the amount up to five: 3 gems fly as three icons, 200 as five. The
  // counter below still shows the full change.
  const int props = std::min(amount, 5);
  for (int i = 0; i < props; ++i) {
    auto* prop = MakeProp(address, sprite);
    auto* move = prop->GetComponent<CurveMove>();
    if (!move) move = prop->AddComponent<CurveMove>();
    // The timing value grows by 0.15 for each icon, from 0.3 for the first to 0.9 for the fifth,
    // so they do not travel as one lump.
    move->SetUpData(desPos, spawnPos - engine::Vec3{0, 0, 0.1f}, 1, 0.3f + 0.15f * static_cast<float>(i), nullptr, true,
                    false);
  }
  auto* dc = TryInstance<DataController>();
  if (!dc) return;
  engine::Ref<engine::Text> text = kind == Kind::Gold ? goldText : kind == Kind::Gem ? rubyText : energyText;
  // A reference, so the kill and the new tween act on the member itself. A roll still held for
  // this counter is killed before a new one takes its place; the other two are left alone.
  engine::Tween& remembered = kind == Kind::Gold ? CoinTweentext : kind == Kind::Gem ? GemTweentext : EnergyTweentext;
  const int balance = kind == Kind::Gold ? dc->Gold() : kind == Kind::Gem ? dc->Gem() : dc->Energy();
  if (remembered.core) remembered.Kill();
  remembered = {};
  // The roll starts from the number on screen and ends at the balance. With 100 shown and 150
  // already booked it counts from 100 to 150; if the gain is not booked yet, the number does not
  // move.
  const float from = static_cast<float>(TextNumber(text.Get()));
  engine::Tween* slot = &remembered;
  // The tween carries this bar as its target, which is how Kill(this) in UpdateStatus finds it.
  remembered = engine::Tweens::Value(from, static_cast<float>(balance), kind == Kind::Energy ? 0.51f : 0.5f,
                                     [text, slot](float v) {
                                       // Rounding instead of cutting off keeps a value such as
                                       // 149.9999 from showing as 149.
                                       if (auto* t = text.Get()) t->text = std::to_string(static_cast<int>(std::lround(v)));
                                       *slot = {};
                                     })
                   .SetDelay(0.8f)
                   .SetTarget(this);
}

// This form plays the sound and aims at the bar's own counter. The form with desPos is silent and
// lets the caller choose the goal, yet the counter on the bar rolls in both.
void TopBarController::SpawnEarnGoldEffect(engine::Vec3 spawnPos, int amount) {
  if (amount <= 0) return;
  PlaySound("sfx_collect_coins");
  Burst(Kind::Gold, spawnPos, DefaultTarget(Kind::Gold), amount);
}
void TopBarController::SpawnEarnGoldEffect(engine::Vec3 spawnPos, engine::Vec3 desPos, int amount) {
  if (amount > 0) Burst(Kind::Gold, spawnPos, desPos, amount);
}
void TopBarController::SpawnEarnRubyEffect(engine::Vec3 spawnPos, int amount) {
  if (amount <= 0) return;
  PlaySound("sfx_collect_gems");
  Burst(Kind::Gem, spawnPos, DefaultTarget(Kind::Gem), amount);
}
void TopBarController::SpawnEarnRubyEffect(engine::Vec3 spawnPos, engine::Vec3 desPos, int amount) {
  if (amount > 0) Burst(Kind::Gem, spawnPos, desPos, amount);
}
void TopBarController::SpawnEarnEnergyEffect(engine::Vec3 spawnPos, int amount) {
  if (amount <= 0) return;
  PlaySound("sfx_collect_energy");
  Burst(Kind::Energy, spawnPos, DefaultTarget(Kind::Energy), amount);
}
void TopBarController::SpawnEarnEnergyEffect(engine::Vec3 spawnPos, engine::Vec3 desPos, int amount) {
  if (amount > 0) Burst(Kind::Energy, spawnPos, desPos, amount);
}

void TopBarController::SpawnEarnUnlimitEnergyEffect(engine::Vec3 spawnPos) {
  PlaySound("sfx_collect_energy");
  // The goal is the normal energy anchor, because the unlimited display is switched on only by the
  // callback of the flight.
  SpawnEarnUnlimitEnergyEffect(spawnPos, PosOf(tfEnergy, gameObject()->WorldPosition()));
}

void TopBarController::SpawnEarnUnlimitEnergyEffect(engine::Vec3 spawnPos, engine::Vec3 desPos) {
  auto* prop = MakeProp(unlimitEnergyPropTemplate, "icon_UnlimitEnergy");
  auto* move = prop->GetComponent<CurveMove>();
  if (!move) move = prop->AddComponent<CurveMove>();
  // The callback may outlive the bar, so it goes through a Ref. It changes only the display: the
  // data must be marked unlimited by then, or the next UpdateStatus switches the display back.
  engine::Ref<TopBarController> self(this);
  move->SetUpData(desPos, spawnPos - engine::Vec3{0, 0, 0.1f}, 1, 0.3f,
                  [self] {
                    if (auto* bar = self.Get()) bar->ActiveUnlimitedEnergyUI(true);
                  },
                  true, false);
}

// Without a source object the icons start from the bar itself. An amount of zero or less is
// dropped by the method called here, before any sound or icon.
void TopBarController::SpawnEnergyEffect(engine::GameObject* from, int amount) {
  SpawnEarnEnergyEffect(from ? from->WorldPosition() : gameObject()->WorldPosition(), amount);
}
void TopBarController::SpawnGoldEffect(engine::GameObject* from, int amount) {
  SpawnEarnGoldEffect(from ? from->WorldPosition() : gameObject()->WorldPosition(), amount);
}
void TopBarController::SpawnGemEffect(engine::GameObject* from, int amount) {
  SpawnEarnRubyEffect(from ? from->WorldPosition() : gameObject()->WorldPosition(), amount);
}
