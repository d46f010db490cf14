/*
 * Offers a random reward for watching a rewarded ad, through a hub pop-up polled every ten seconds
 * or a board bubble driven by a timed cycle. A tap leads to ShowGiftVideo, whose reward callback
 * starts DelayRewardGift, which picks a roll, lets GrantReward pay and save it, and then opens the
 * reward panel. The board bubble reuses that path but replaces Start with its own state machine,
 * so the hub's loop does not run for it. Its two time stamps live both in fields and in
 * preferences, and must be read and clamped before the first Pass.
 */
#include "progression/CharacterGift.h"

#include "ads/AdsController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/audio/Audio.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/Event1001Data.h"
#include "foundation/GlobalTimer.h"
#include "foundation/IngameItemData.h"
#include "foundation/TryInstance.h"
#include "liveops/LiveopsController.h"
#include "progression/HubRoll.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "shell/RewardPanelController.h"
#include "shop/Pack.h"

namespace {

// Without a timer the clock reads 0. Differences between readings are compared with kShowSeconds
// and the cooldown, so the unit is seconds.
double Now() {
  auto* t = GlobalTimer::Instance();
  return t ? t->GetUnixTimeStampNow(false) : 0;
}

bool InDiceEvent() {
  auto* lo = TryInstance<LiveopsController>();
  return lo && lo->IsInEvent1001;
}

// A stamp preference; none when missing or not a number.
bool ReadStamp(const char* key, double& out) {
  // On a missing or unreadable preference the output keeps its earlier value, so callers must go
  // by the returned flag and not by the number.
  if (!engine::Prefs::HasKey(key)) return false;
  try {
    out = numtext::ParseDouble(engine::Prefs::GetString(key));
    return true;
  } catch (...) {
    engine::Log::Warning(std::string("lucky gift: preference ") + key + " holds no time stamp");
    return false;
  }
}

void WriteStamp(const char* key, double v) { engine::Prefs::SetString(key, std::to_string(v)); }

// A stamp ahead of the clock (the clock was set back) is moved to now and stored.
void ClampStamp(const char* key, double& stamp, double now) {
  // Keeps every later "now - stamp" at zero or above; a stamp in the future would otherwise
  // stretch a 20 second showing by the amount the clock moved back.
  if (stamp <= now) return;
  stamp = now;
  WriteStamp(key, now);
}

}  // namespace

// ---- shared ----

bool CharacterGift::CanShowGift() const {
  // A set adsAvailable decides alone and skips the level check too. Otherwise the placement must
  // be allowed, a video must be ready and the player must be at level 5 or higher.
  if (adsAvailable) return adsAvailable();
  auto* ads = TryInstance<AdsController>();
  auto* dc = TryInstance<DataController>();
  return ads && dc && ads->CanShowAds(adsName) && ads->IsRewardVideoAdsReady() && dc->Level() > 4;
}

void CharacterGift::ReadStartLooks() {
  if (goTagDice) goTagDice->SetActive(InDiceEvent());
  // The icon's resting scale is taken once, before any tween touches it, because CheckLoop scales
  // the icon relative to this value and back to it.
  if (giftPopUp && giftPopUp->ChildCount() > 0) originGiftScale = giftPopUp->Child(0)->localScale;
}

void CharacterGift::ShowGiftVideo() {
  // The video can outlast this component, for example when the scene changes, so the callbacks
  // hold a checked reference instead of a bare pointer.
  engine::Ref<CharacterGift> self(this);
  if (auto* ads = TryInstance<AdsController>())
    ads->ShowVideoReward([self] { if (self) self->OnRewardGift(); }, [self] { if (self) self->OnAdsClose(); });
  APIController::TrackingAdsClick(adsName);
}

void CharacterGift::OnClickFreeGift() {
  ShowGiftVideo();
  if (giftPopUp) giftPopUp->SetActive(false);
}

void CharacterGift::OnRewardGift() { StartRoutine(DelayRewardGift()); }

engine::Routine CharacterGift::DelayRewardGift() {
  // The grant and its panel wait one frame, so they run outside the ad callback.
  co_await engine::NextFrame();
  int roll = HubRoll::Range(0, 99);
  if (engine::Prefs::GetInt("first_lucky_gift", 0) == 0) {
    engine::Prefs::SetInt("first_lucky_gift", 1);
    // 100 lies past the first three thresholds, so the very first gift is the item of
    // GrantReward's last branch whatever was rolled.
    roll = 100;
  }
  Pack pack;
  pack.Items = GrantReward(roll);
  if (!pack.Items.empty()) RewardPanelController::Spawn(pack, false, rewardPanelTemplate);
}

std::vector<KeyValue> CharacterGift::GrantReward(int roll) {
  auto* dc = TryInstance<DataController>();
  // With no game data nothing is paid, and the empty list tells DelayRewardGift not to open a
  // panel.
  if (!dc || !dc->GetGameData()) return {};
  std::vector<KeyValue> rewards;
  // The thresholds are cumulative and tested in rising order: 14 pays gems, 15 to 54 gold, 55 to
  // 94 energy, and 95 or more the item. Reordering the tests would change the odds.
  if (roll < kOdds[0]) {
    const int n = HubRoll::Range(3, 5);
    dc->SetGem(dc->Gem() + n);
    FirebaseServiceController::LogEarn("gem", n, adsName);
    rewards.emplace_back("Gem", std::to_string(n));
  } else if (roll < kOdds[1]) {
    const int n = HubRoll::Range(80, 119);
    dc->SetGold(dc->Gold() + n);
    FirebaseServiceController::LogEarn("coin", n, adsName);
    rewards.emplace_back("Coin", std::to_string(n));
  } else if (roll < kOdds[2]) {
    const int n = HubRoll::Range(18, 22);
    dc->AddEnergy(n, false);
    FirebaseServiceController::LogEarn("energy", n, adsName);
    rewards.emplace_back("Energy", std::to_string(n));
  } else {
    auto item = std::make_shared<IngameItemData>("209_4_1", Point(999, 999));
    item->ITEM_STATUS = ITEM_STATUS::NONE;
    dc->AddItemInQueue(item, false);
    rewards.emplace_back("209_4_1", "1");
  }
  // The event dice are part of the grant: added before the save, not after it.
  if (InDiceEvent()) {
    const int d = HubRoll::Range(1, 3);
    dc->LiveopsData().Event1001.AddDice(EEvent1001Dice::White, d);
    rewards.emplace_back("1001_1_1", std::to_string(d));
  }
  if (auto* ads = TryInstance<AdsController>()) ads->OnWatchAdsCompleted(adsName);
  // One save covers the reward, the dice and whatever the ad completion changed, so it has to stay
  // after all of them.
  dc->SaveData(false);
  return rewards;
}

// ---- the hub's character gift ----

void CharacterGift::Start() {
  ReadStartLooks();
  StartRoutine(CheckLoop());
}

engine::Routine CharacterGift::CheckLoop() {
  // Lives as long as the loop, so the ad's showing is logged once per start and not on each ten
  // second pass.
  bool logged = false;
  while (true) {
    co_await engine::WaitForSeconds(10);
    const bool shown = CanShowGift();
    // Availability is applied afresh on every pass, so a pop-up hidden by a tap comes back here if
    // another ad can be shown.
    if (giftPopUp) giftPopUp->SetActive(shown);
    if (!shown || !giftPopUp) continue;
    if (!logged) {
      FirebaseServiceController::LogAdsShow(adsName);
      logged = true;
    }
    engine::GameObject* bubble = giftPopUp.Get();
    engine::Tweens::Scale(bubble, 1.15f, 0.25f).SetEase(engine::Ease::OutBack).SetTarget(bubble);
    // Starts 0.05 s before the growing tween ends, so the pulse turns back without a pause. The
    // icon's pair below overlaps the same way, from 5.25 s against an end at 5.3 s, and is over
    // before the next pass.
    engine::Tweens::Scale(bubble, 1.f, 0.2f).SetDelay(0.2f).SetEase(engine::Ease::OutQuad).SetTarget(bubble);
    if (bubble->ChildCount() > 0) {
      engine::GameObject* icon = bubble->Child(0);
      engine::Tweens::Scale(icon, originGiftScale * 1.15f, 0.3f).SetDelay(5).SetEase(engine::Ease::OutBack).SetTarget(icon);
      engine::Tweens::Scale(icon, originGiftScale, 0.25f).SetDelay(5.25f).SetEase(engine::Ease::OutBack).SetTarget(icon);
    }
  }
}

// ---- the board's bubble ----

IngameLuckyGift* IngameLuckyGift::BuildBubble(engine::GameObject* canvas, engine::Vec2 at) {
  auto& w = canvas->GetWorld();
  auto box = [&w](engine::GameObject* parent, const char* name, engine::Vec2 size, engine::Vec2 pos) {
    engine::GameObject* go = w.CreateObject(name, parent);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(pos);
    return go;
  };
  // The component sits on the root while only the child bubble is switched on and off, so hiding
  // the gift leaves the object that runs Cycle active.
  engine::GameObject* root = box(canvas, "IngameLuckyGift", {84, 84}, at);
  auto* gift = root->AddComponent<IngameLuckyGift>();
  engine::GameObject* bubble = box(root, "Gift", {84, 84}, {0, 0});
  bubble->AddComponent<engine::Image>()->sprite = "bubble_lucky_gift";
  engine::Ref<IngameLuckyGift> self(gift);
  bubble->AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (self) self->OnClickFreeGift();
  });
  // The icon must stay the bubble's first child: ReadStartLooks takes the resting scale from child
  // 0.
  engine::GameObject* icon = box(bubble, "Icon", {52, 52}, {0, 4});
  icon->AddComponent<engine::Image>()->sprite = "icon_gift";
  auto* clock = box(bubble, "Clock", {30, 30}, {28, -28})->AddComponent<engine::Image>();
  clock->color = {0.3f, 0.6f, 0.95f, 1};
  clock->type = engine::Image::Type::Filled;
  clock->fillMethod = engine::Image::FillMethod::Radial360;
  auto* text = box(bubble, "CoolDown", {30, 30}, {28, -28})->AddComponent<engine::Text>();
  text->fontSize = 16;
  text->bold = true;
  engine::GameObject* dice = box(bubble, "TagDice", {28, 28}, {-28, -28});
  dice->AddComponent<engine::Image>()->sprite = "icon_1001_1_1";
  bubble->SetActive(false);
  // Both references name the same bubble, since the shared code works with giftPopUp and the
  // board's cycle with goGift.
  gift->giftPopUp = bubble;
  gift->goGift = bubble;
  gift->goTagDice = dice;
  gift->txtCoolDown = text;
  gift->MaskClock = clock;
  gift->adsName = "Ad_Luckygift_Map";
  return gift;
}

void IngameLuckyGift::Start() {
  ReadStartLooks();
  StartRoutine(Cycle());
}

engine::Routine IngameLuckyGift::Cycle() {
  // Rebuilds the state from the stored stamps. With a 60 second cooldown, a showing begun at 1000
  // and ended at 1005 gives state 2 at 1010, though its 20 seconds are not over.
  state_ = 0;
  auto* ads = TryInstance<AdsController>();
  cooldown_ = ads ? ads->GetAdsSettingByName(adsName).adsCooldown : AdsSetting{}.adsCooldown;
  const double now = Now();
  const bool active = ReadStamp(kLastActive, TimeStampIGLGLastActive);
  const bool deactive = ReadStamp(kLastDeactive, TimeStampIGLGLastDeactive);
  // A showing starts only after the cooldown is over, so a showing stamped after the last end
  // is never in the cooldown, whatever the clock reads now.
  const bool afterEnd = !active || TimeStampIGLGLastDeactive >= TimeStampIGLGLastActive;
  // The clock was set back: a stamp ahead of it counts from now (as the top bar's energy does).
  if (active) ClampStamp(kLastActive, TimeStampIGLGLastActive, now);
  if (deactive) ClampStamp(kLastDeactive, TimeStampIGLGLastDeactive, now);
  if (active && now - TimeStampIGLGLastActive < kShowSeconds) state_ = 1;
  // Tested after the showing so that it wins when both windows are still open, as after an early
  // tap.
  if (deactive && afterEnd && now - TimeStampIGLGLastDeactive < cooldown_) state_ = 2;
  while (true) {
    co_await engine::WaitForSeconds(1);
    Pass();
  }
}

void IngameLuckyGift::ShowGift() {
  // The early return keeps the sound to the moment of appearing, although Pass calls this every
  // second of a showing.
  if (!goGift || goGift->ActiveSelf()) return;
  goGift->SetActive(true);
  if (auto* ac = AudioController::Instance()) ac->PlaySfx(engine::Audio::Clip(giftSound));
}

void IngameLuckyGift::Pass() {
  const double now = Now();
  if (CanShowGift()) {
    if (!logged_) {
      FirebaseServiceController::LogAdsShow(adsName);
      logged_ = true;
    }
    // The states are tested in sequence, not as alternatives, so a new showing gets its clock and
    // text in the same pass, and an ended one is hidden at once.
    if (state_ == 0) {
      state_ = 1;
      TimeStampIGLGLastActive = now;
      WriteStamp(kLastActive, now);
      ShowGift();
      engine::Prefs::SaveSoon();
    }
    if (state_ == 1) {
      ClampStamp(kLastActive, TimeStampIGLGLastActive, now);
      // The fraction is cut off: after 5.4 s, 14 is shown and the clock is filled to 1 - 14/20 =
      // 0.3. The showing therefore ends as soon as less than one whole second is left.
      const int left = static_cast<int>(kShowSeconds - (now - TimeStampIGLGLastActive));
      if (MaskClock) MaskClock->fillAmount = 1 - static_cast<float>(left) / static_cast<float>(kShowSeconds);
      if (txtCoolDown) txtCoolDown->text = std::to_string(left);
      if (left <= 0) {
        state_ = 2;
        TimeStampIGLGLastDeactive = now;
        WriteStamp(kLastDeactive, now);
        engine::Prefs::SaveSoon();
      } else {
        ShowGift();
      }
    }
    if (state_ != 2) return;
    ClampStamp(kLastDeactive, TimeStampIGLGLastDeactive, now);
    if (goGift) goGift->SetActive(false);
    if (now - TimeStampIGLGLastDeactive >= cooldown_) {
      // The next pass starts the new showing, and clearing logged_ lets that showing be logged
      // again.
      state_ = 0;
      logged_ = false;
    }
  }
  // Reached only when no ad can be shown. State and stamps stay as they are, so the time of a
  // showing or cooldown keeps running while the bubble is hidden.
  if (goGift && goGift->ActiveSelf()) goGift->SetActive(false);
}

void IngameLuckyGift::OnClickFreeGift() {
  if (goGift) goGift->SetActive(false);
  // Stamped and queued for saving before the video opens, so a restart during the video finds an
  // end later than the last start and resumes in the cooldown.
  TimeStampIGLGLastDeactive = Now();
  WriteStamp(kLastDeactive, TimeStampIGLGLastDeactive);
  engine::Prefs::SaveSoon();
  ShowGiftVideo();
}
