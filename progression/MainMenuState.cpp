/*
 * Runs the hub screen: its buttons, the level-up once a level's tasks are done, and the choice of
 * what greets the player on arrival. The loading-completed message drives the main path:
 * CheckFinishAllTask applies and saves a level-up, its tail routine handles what must wait, and
 * RunArrivalChain then picks the follow-up. These late steps may run after the hub is gone, so
 * they reach it through a Ref or a fresh lookup. From the start of a level-up to the end of the
 * tail, levellingUp_ makes the button handlers ignore clicks.
 */
#include "progression/MainMenuState.h"

#include <climits>
#include <sstream>
#include <type_traits>

#include "ads/AdsController.h"
#include "ads/PlayerClassifyController.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/web/Web.h"
#include "foundation/ConfigRecords.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/IngameItemData.h"
#include "foundation/MessageManager.h"
#include "foundation/ResourceHelper.h"
#include "foundation/TryInstance.h"
#include "liveops/LiveopsController.h"
#include "liveops/dice/Event1001Panels.h"
#include "progression/DailyMissionBtn.h"
#include "progression/DailyMissionsController.h"
#include "progression/DecorationDataController.h"
#include "progression/DecorationSkinPanel.h"
#include "progression/MainThreadDispatcher.h"
#include "progression/VirtualCameraPinchScale.h"
#include "sdk/VeskAnalytics.h"
#include "services/APIController.h"
#include "services/AccountTransactionController.h"
#include "services/FirebaseServiceController.h"
#include "services/LoginPanelController.h"
#include "shell/FeedbackController.h"
#include "shell/FlyEffects.h"
#include "shell/RateUsController.h"
#include "shell/RewardPanelController.h"
#include "shell/SceneController.h"
#include "shell/TopBarController.h"
#include "shop/Pack.h"
#include "shop/PackController.h"
#include "shop/StarterPackIcon.h"

using engine::Log;

namespace {

// A level reward: item id "type_kind_level" and its count.
struct LevelReward {
  std::string id;
  int type = 0, level = 0, count = 0;
};

// Types 206, 204 and 202 pay gems, gold and energy by table; null means the reward is an item for
// the queue. Without a live ResourceHelper the tables of a default-built one serve, so a row can
// still be checked.
const std::vector<int>* AmountTable(int type) {
  static const ResourceHelper defaults;
  const ResourceHelper* rh = TryInstance<ResourceHelper>();
  if (!rh) rh = &defaults;
  switch (type) {
    case 206: return &rh->GemItem;
    case 204: return &rh->GoldItem;
    case 202: return &rh->EnergyItem;
    default: return nullptr;
  }
}

// Reads "206_1_3" with value "2" as type 206, level 3, count 2, which later pays the third gem
// amount twice. The middle number must parse but is not kept. On false `reason` is set and `out`
// may be half filled, so callers must not use it.
bool ParseReward(const KeyValue& kv, LevelReward& out, std::string& reason) {
  auto parts = numtext::SplitText(kv.Key, '_');
  int kind = 0;
  if (parts.size() != 3 || !numtext::TryParseInt(parts[0], out.type) || !numtext::TryParseInt(parts[1], kind) ||
      !numtext::TryParseInt(parts[2], out.level)) {
    reason = "reward \"" + kv.Key + "\" is no item id";
    return false;
  }
  // A count of 0 passes and simply pays nothing.
  if (!numtext::TryParseInt(kv.Value, out.count) || out.count < 0) {
    reason = "reward \"" + kv.Key + "\" has no count (\"" + kv.Value + "\")";
    return false;
  }
  // Levels count from 1. ClaimReward indexes the table with level - 1 and no check of its own, so
  // it relies on this one.
  if (const auto* table = AmountTable(out.type);
      table && (out.level < 1 || out.level > static_cast<int>(table->size()))) {
    reason = "reward \"" + kv.Key + "\" is outside its amount table";
    return false;
  }
  out.id = kv.Key;
  return true;
}

// An active skin panel (one a furniture opened after a build) may offer a pack when it ends.
void MarkSkinPanelCallBack() {
  // Callers send ActiveSelectSkin first, because a panel that is not yet open cannot be marked
  // here.
  if (auto* panel = DecorationSkinPanel::Find(); panel && panel->gameObject()->ActiveInHierarchy())
    panel->callBackWhenClose = true;
}

void ClonePanelIfAny(MainMenuState* hub, const std::string& address) {
  auto& world = hub->GetWorld();
  if (world.GetCatalogue().HasTemplate(address)) world.Instantiate(address, hub->gameObject()->Parent());
}

// An event furniture can be built when the save has its state with a first skin.
bool CanBuildEventFurniture(int id) {
  auto* deco = TryInstance<DecorationDataController>();
  DecorationState* state = deco ? deco->GetDecorationState(id) : nullptr;
  // Two entries mean that skin index 1 exists, which is the one RunArrivalChain puts on after the
  // unlock.
  return state && state->skins.size() >= 2;
}

// A furniture bought in the dice board's point shop that the game stopped before building
// waits in the save; the next arrival builds it.
void AdoptPendingEventFurniture() {
  auto* lo = TryInstance<LiveopsController>();
  auto* dc = TryInstance<DataController>();
  // An id that is already waiting is kept, so calling this from both Awake and the arrival chain
  // does not swap one furniture for another.
  if (!lo || lo->Event1001DecorationID > 0 || !dc || !dc->GetGameData()) return;
  // Takes the first buildable id in list order and leaves the list alone; the id is removed when
  // the furniture is built.
  for (int id : dc->LiveopsData().Event1001.ListPendingDecoration)
    if (CanBuildEventFurniture(id)) {
      lo->Event1001DecorationID = id;
      return;
    }
}

engine::Vec3 PositionOf(const engine::Ref<engine::GameObject>& go, engine::GameObject* fallback) {
  if (go) return go->WorldPosition();
  return fallback ? fallback->WorldPosition() : engine::Vec3{};
}

}  // namespace

// Checks the whole row before CheckFinishAllTask changes anything, so that a bad reward or
// furniture cannot stop a level-up halfway. `reason` is filled when the answer is false.
bool MainMenuState::ValidateLevelRow(const PlayerLevelData& row, std::string& reason) {
  for (const auto& kv : row.Rewards) {
    LevelReward r;
    if (!ParseReward(kv, r, reason)) return false;
  }
  int id = 0, skin = 0;
  bool hasSkin = false;
  if (!DecorationDataController::ParseFunitureID(row.FunitureID, id, skin, hasSkin)) {
    reason = "FunitureID \"" + row.FunitureID + "\" names no furniture";
    return false;
  }
  auto* deco = TryInstance<DecorationDataController>();
  DecorationState* state = deco ? deco->GetDecorationState(id) : nullptr;
  if (!state) {
    reason = "furniture " + std::to_string(id) + " has no decoration state";
    return false;
  }
  // With three skins, indexes 0 to 2 pass. A FunitureID without a skin part skips this check, and
  // the level-up then just unlocks the furniture.
  if (hasSkin && (skin < 0 || skin >= static_cast<int>(state->skins.size()))) {
    reason = "furniture " + std::to_string(id) + " has no skin " + std::to_string(skin);
    return false;
  }
  return true;
}

// ---- lifecycle ----

void MainMenuState::Awake() {
  // On creation, before the scene's first arrival message can come.
  auto* dc = TryInstance<DataController>();
  // The icon needs a connection, a level above 6 and a classify level below 4. A missing
  // controller hides it.
  if (adsIcon) {
    auto* pc = TryInstance<PlayerClassifyController>();
    const bool online = engine::Web::Of(GetWorld()).IsReachable();
    adsIcon->SetActive(online && dc && dc->Level() > 6 && pc && pc->GetPlayerClassifyLevel() < 4);
  }
  // The flag pairs this with OnDestroy, so the three subscriptions are added once and removed
  // once.
  if (!subscribed_) {
    auto* bus = MessageManager::Instance();
    bus->AddSubcriber(PimMessageType::OnLoadingCompleted, this);
    bus->AddSubcriber(PimMessageType::OnChangeFurnitureSkin, this);
    bus->AddSubcriber(PimMessageType::OnBannerStateChange, this);
    subscribed_ = true;
  }
  // The dice board's hub introduction points at this hub's dice button.
  engine::Ref<MainMenuState> self(this);
  // The function is stored outside this object and can be called after the hub is gone, so it
  // holds a Ref and then returns null instead of a dangling pointer.
  Event1001BtnTutorial::HubButton = [self]() -> engine::GameObject* { return self ? self->GetTfEvent1001Btn() : nullptr; };
  AdoptPendingEventFurniture();
  auto* lo = TryInstance<LiveopsController>();
  // A time of 0 sets the size at once, so with a furniture waiting to be built the hub opens
  // already zoomed.
  if (lo && lo->Event1001DecorationID > 0) ZoomCamera(14, 0);
}

void MainMenuState::Start() { CheckFreeGift(); }

void MainMenuState::OnEnable() {
  auto* dc = TryInstance<DataController>();
  if (decorationBtn) decorationBtn->SetActive(dc && dc->IsDoneTask("0_2_1"));
  auto* ads = TryInstance<AdsController>();
  OnBannerAdsStateChange(ads && ads->IsBannerShowwed());
  MessageManager::Instance()->SendMessage(Message(PimMessageType::ShowTaskPopUp));
  CheckTaskNotification();  // the task button's dot and count
  StartRoutine(DisplayTime());
}

void MainMenuState::OnDisable() {
  // While the world is torn down the receivers may be going too, so no message is sent.
  if (GetWorld().TearingDown()) return;
  MessageManager::Instance()->SendMessage(Message(PimMessageType::HideTaskPopUp));
}

void MainMenuState::OnDestroy() {
  if (subscribed_) {
    auto* bus = MessageManager::Instance();
    bus->RemoveSubcriber(PimMessageType::OnLoadingCompleted, this);
    bus->RemoveSubcriber(PimMessageType::OnChangeFurnitureSkin, this);
    bus->RemoveSubcriber(PimMessageType::OnBannerStateChange, this);
    subscribed_ = false;
  }
  if (auto* ads = TryInstance<AdsController>()) ads->HideBannerAds();
}

// Shows the play hint after more than 3 seconds without a press, from level 2 on. With the last
// press at 10.0, it appears on the first frame past 13.0 and stays until the next press or
// two-finger touch, which also restarts the wait.
void MainMenuState::Update() {
  const double now = engine::Time::time();
  if (engine::Input::GetMouseButtonDown(0) || engine::Input::touchCount() > 1) {
    timeStampPlay = now;
    if (isShowTutPlay) {
      isShowTutPlay = false;
      if (goTutPlay) goTutPlay->SetActive(false);
    }
    return;
  }
  if (isShowTutPlay) return;
  auto* dc = TryInstance<DataController>();
  if (now - timeStampPlay > 3 && dc && dc->Level() >= 2) {
    isShowTutPlay = true;
    if (goTutPlay) goTutPlay->SetActive(true);
  }
}

void MainMenuState::Handle(const Message& message) {
  switch (message.type) {
    case PimMessageType::OnLoadingCompleted: {
      if (auto* ads = TryInstance<AdsController>()) {
        ads->activeBanner = true;
        ads->ShowBannerAds();
      }
      auto* dc = TryInstance<DataController>();
      if (dc && dc->GetGameData() && !dc->IsDoneTutorial("10000000")) {
        FirebaseServiceController::LogEvent("tutorial_begin");
        if (GetWorld().GetCatalogue().HasTemplate(pfTutorial10000000))
          GetWorld().Instantiate(pfTutorial10000000, gameObject()->Parent());
        // Marked done even when the template is missing, so the start of the tutorial is logged
        // once per save.
        dc->AddDoneTutorial("10000000");
        FirebaseServiceController::LogUserGuideByStep("1_game_start");
      }
      // Restarts the idle wait, so that time spent loading does not count towards the play hint.
      timeStampPlay = engine::Time::time();
      // The arrival chain runs as a job of the run-long dispatcher, so leaving the hub does
      // not lose it.
      CheckFinishAllTask([](bool levelUp) {
        auto job = [levelUp] { RunArrivalChain(levelUp); };
        if (auto* d = MainThreadDispatcher::Instance())
          d->AddJob(job);
        else
          job();
      });
      break;
    }
    case PimMessageType::OnBannerStateChange:
      // A message that carries no bool is taken as "banner hidden".
      OnBannerAdsStateChange(message.TryGet<bool>(0).value_or(false));
      break;
    default:
      break;
  }
}

// ---- level completion ----

void MainMenuState::CheckFinishAllTask(std::function<void(bool)> done) {
  // `done` gets true after a level-up or after the tail's level 92 gift, otherwise false. Without
  // save data it is called right here; in the other cases the tail routine calls it later, so
  // callers must not expect the answer on return.
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) {
    if (done) done(false);
    return;
  }
  bool isFinishAll = false;
  int furnitureId = 0, skin = 0;
  bool hasSkin = false;
  std::string funitureText;
  const int L = dc->Level();
  auto pld = dc->GetPlayerLevelData(L);
  // A level with no row can never be finished, while a row with an empty TaskRequire counts as
  // finished at once.
  if (pld) {
    isFinishAll = true;
    for (const auto& id : pld->TaskRequire)
      if (!dc->IsDoneTask(id)) {
        isFinishAll = false;
        break;
      }
  }
  // L + 1 would overflow an int here, so the level stays as it is.
  if (isFinishAll && L == INT_MAX) {
    Log::Error("CheckFinishAllTask: level " + std::to_string(L) + " is the last one that can be counted");
    isFinishAll = false;
  }
  std::string reason;
  // A row that fails leaves level, rewards and furniture untouched, and the next arrival checks it
  // again.
  if (isFinishAll && !ValidateLevelRow(*pld, reason)) {
    Log::Error("CheckFinishAllTask: level " + std::to_string(L) + " is skipped: " + reason);
    isFinishAll = false;
  }
  if (isFinishAll) {
    // The whole level-up is applied at once and saved once: no save can catch half of it.
    SetInputBlocked(true);
    funitureText = pld->FunitureID;
    // The result needs no check, since ValidateLevelRow has just parsed the same text.
    DecorationDataController::ParseFunitureID(funitureText, furnitureId, skin, hasSkin);
    const int next = L + 1;
    // pld was fetched for level L before this change, so the rewards paid below are those of the
    // finished level and not of `next`.
    dc->SetLevel(next);
    APIController::TrackingLevel(next);
    if (auto* ads = TryInstance<AdsController>()) ads->CheckLoadAds();
    const int days = engine::Prefs::GetInt("days_playedcount", 0);
    FirebaseServiceController::LogEventLevelStartDay(next, days);
    FirebaseServiceController::LogEventLevelEndDay(L, days);
    if (next == 4) engine::Prefs::SetInt("should_open_starter", 1);
    // Each of levels 7 to 9 has its own token setting: reaching 8 logs the value of
    // "attribution_token_level_8".
    if (next >= 7 && next <= 9)
      FirebaseServiceController::LogEventLevel(
          engine::Settings::GetString("attribution_token_level_" + std::to_string(next)));
    dc->ReCheckGameTask();
    // The multiplier repeats the whole reward list, so 2 pays everything twice. It goes back to 1
    // afterwards, so that a boost covers a single level-up.
    for (int i = 0; i < dc->x2Rewards; ++i) ClaimReward(pld->Rewards);
    dc->x2Rewards = 1;
    auto* deco = TryInstance<DecorationDataController>();
    if (deco) {
      // The skin is applied after the unlock and both come before SaveData, so the save holds the
      // finished furniture.
      deco->UnlockDecoration(furnitureId);
      if (hasSkin) deco->ApplySkin(furnitureId, skin);
    }
    if (funitureText == "1_112_1" && !dc->IsDoneTutorial("Story_2")) {
      if (GetWorld().GetCatalogue().HasTemplate(PfStory_2)) GetWorld().Instantiate(PfStory_2, gameObject()->Parent());
      dc->GetGameData()->Tutorials.push_back("Story_2");  // saved below with the level-up
      APIController::TrackingFunnel(19, "lv1_decor");
      if (goTutPlay && goTutPlay->ChildCount() > 0) goTutPlay->Child(0)->SetActive(false);
    } else if (funitureText == "1_115_1") {
      APIController::TrackingFunnel(28, "lv2_decor");
    } else if (funitureText == "1_113_1") {
      APIController::TrackingFunnel(37, "lv3_decor");
    } else if (funitureText == "1_117_1") {
      APIController::TrackingFunnel(42, "lv4_decor");
    } else if (funitureText == "1_114_1") {
      APIController::TrackingFunnel(48, "lv5_decor");
    }
    Log::Info("CheckFinishAllTask");
    dc->SaveData(true);
    // Listeners hear of the new skin and the changed data after the save, so what they react to is
    // already stored.
    if (hasSkin && deco) deco->SendSkinChanged(furnitureId, skin, false);
    MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDataChange));
  }
  // The tail waits on the run-long dispatcher: leaving the hub mid-way loses no arrival.
  auto* host = MainThreadDispatcher::Instance();
  engine::Ref<MainMenuState> self(this);
  // The tail runs on after this call returns, so it takes its values by copy and the hub as a Ref
  // that turns null if the hub is destroyed meanwhile.
  auto tail = CheckFinishAllTaskTail(self, isFinishAll, furnitureId, hasSkin, funitureText, std::move(done));
  if (host)
    host->StartRoutine(std::move(tail));
  else
    StartRoutine(std::move(tail));
}

// Finishes an arrival in a fixed order: skin choice, level 92 gift, input released, then `done`.
// Input blocked by a level-up stays blocked through the waits, so the player cannot click a button
// between the steps.
engine::Routine MainMenuState::CheckFinishAllTaskTail(engine::Ref<MainMenuState> self, bool isFinishAll,
                                                       int furnitureId, bool hasSkin, std::string funitureText,
                                                       std::function<void(bool)> done) {
  if (isFinishAll) {
    auto* deco = TryInstance<DecorationDataController>();
    DecorationState* state = deco ? deco->GetDecorationState(furnitureId) : nullptr;
    // Two entries leave just the skin already applied besides index 0; from three on there is
    // something to choose, so the furniture is asked to open its skin panel.
    if (hasSkin && state && state->skins.size() >= 3) {
      MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::ActiveSelectSkin, furnitureId));
      // The short wait gives the furniture time to answer the message, because
      // MarkSkinPanelCallBack does nothing unless the panel is active.
      co_await engine::WaitForSecondsRealtime(0.01);
      MarkSkinPanelCallBack();
    }
    if (funitureText == "3_343_1")
      if (auto* top = TryInstance<TopBarController>()) top->OnClickLevelBtn();
  }
  co_await engine::WaitForSecondsRealtime(0.01);
  auto* dc = TryInstance<DataController>();
  // A one-time gift for level 92, put at the front of the item queue. The tutorial mark keeps it
  // from being given again.
  if (dc && dc->GetGameData() && !dc->IsDoneTutorial("901_10_1") && dc->Level() == 92) {
    auto gift = std::make_shared<IngameItemData>("901_10_1", ::Point(999, 999));
    auto& queue = dc->GetGameData()->ListItemInQueue;
    queue.insert(queue.begin(), gift);
    dc->AddDoneTutorial("901_10_1");
    Pack pack;
    pack.Items = {KeyValue("901_10_1", "1")};
    RewardPanelController::Spawn(pack, false);
    // Makes `done` report true, so RunArrivalChain takes its level-up branch and no shop or event
    // offer opens over the reward panel.
    isFinishAll = true;
  }
  if (auto* s = self.Get()) s->SetInputBlocked(false);
  if (done) done(isFinishAll);
}

// Pays unit by unit: "204_1_2" with count 3 adds the second gold amount three times, each with its
// own effect. A bad entry is logged and skipped while the rest are paid. Nothing is saved here;
// CheckFinishAllTask does that once the furniture is unlocked too.
void MainMenuState::ClaimReward(const std::vector<KeyValue>& rewards) {
  auto* dc = TryInstance<DataController>();
  if (!dc) return;
  auto* top = TryInstance<TopBarController>();
  const engine::Vec3 from = PositionOf(characterPosition, gameObject());
  for (const auto& kv : rewards) {
    LevelReward r;
    std::string reason;
    if (!ParseReward(kv, r, reason)) {
      Log::Error("ClaimReward: " + reason);
      continue;
    }
    for (int i = 0; i < r.count; ++i) {
      if (r.type == 206) {
        const int amount = (*AmountTable(206))[r.level - 1];
        // The balance changes first and does not depend on the effect, so a missing top bar costs
        // the player nothing.
        dc->SetGem(dc->Gem() + amount);
        if (top) top->SpawnEarnRubyEffect(from, amount);
        FirebaseServiceController::LogEarn("gem", amount, "gem_earn_Task");
      } else if (r.type == 204) {
        const int amount = (*AmountTable(204))[r.level - 1];
        dc->SetGold(dc->Gold() + amount);
        if (top) top->SpawnEarnGoldEffect(from, amount);
        FirebaseServiceController::LogEarn("coin", amount, "coin_earn_Task");
      } else if (r.type == 202) {
        const int amount = (*AmountTable(202))[r.level - 1];
        dc->AddEnergy(amount, false);
        if (top) top->SpawnEarnEnergyEffect(from, amount);
      } else {
        dc->AddItemInQueue(std::make_shared<IngameItemData>(r.id, ::Point(999, 999)), false);
        // The flying prop is just for show, as the item is in the queue by now. Both tweens last 1
        // second, and the prop is destroyed after the same time.
        if (engine::GameObject* prop = ItemProp::Spawn(from, r.id)) {
          const engine::Vec3 to = PositionOf(itemInQueuePosition, gameObject());
          engine::Tweens::Move(prop, to, 1).SetEase(engine::Ease::InBack).SetTarget(prop);
          engine::Tweens::Scale(prop, 0.5f, 1).SetEase(engine::Ease::OutQuint).SetTarget(prop);
          GetWorld().Destroy(prop, 1);
        }
      }
    }
  }
}

// ---- arrival chain ----

void MainMenuState::RunArrivalChain(bool levelUp) {
  // The hub may be gone by now (the player left it); its own steps are skipped then.
  MainMenuState* hub = engine::World::Current().FindObjectOfType<MainMenuState>(true);
  // Goes through the possible follow-ups in order of priority and returns at the first that
  // applies, so that they do not pile up: level-up, ended leaderboard, event furniture, shop, dice
  // tutorial, starter offer, event popups.
  auto* dc = TryInstance<DataController>();
  auto* lo = TryInstance<LiveopsController>();
  DailyMissionsController::CheckNotification();
  if (!dc || !dc->GetGameData()) return;
  const int level = dc->Level();
  // The level was raised before this job ran, so these numbers are the level just reached. A
  // level-up brings only what opens at that level, and the offers further down wait for a later
  // arrival.
  if (levelUp) {
    if (level == 8) {
      if (lo) lo->CheckEvent();
      if (hub) hub->CheckEvent();
    } else if (level == 10 || level == 11) {
      if (lo) {
        lo->CheckEvent();
        lo->ShowEventPopups(0);
      }
      if (hub) hub->CheckEvent();
    }
    // Level 6 is the first at which CheckFreeGift can show its button. Start ran while the level
    // was still 5, so the check has to be repeated.
    if (level == 6 && hub) {
      hub->CheckFreeGift();
      if (auto* btn = hub->DailyMissionBtn.Get()) btn->CheckTutorial();
    }
    return;
  }
  if (lo && lo->CanShowEndLeaderboard(nullptr)) return;
  AdoptPendingEventFurniture();
  if (lo && lo->Event1001DecorationID > 0) {
    const int id = lo->Event1001DecorationID;
    auto* deco = TryInstance<DecorationDataController>();
    // The id is cleared further down but not erased from the pending list, so a later arrival can
    // take it up again once the state has a second skin.
    if (deco && !CanBuildEventFurniture(id)) {
      Log::Error("event furniture " + std::to_string(id) + " has no decoration state: it stays pending");
    } else if (deco) {
      // Built once: the piece leaves the pending list in the save that builds it.
      std::erase(dc->LiveopsData().Event1001.ListPendingDecoration, id);
      deco->UnlockDecoration(id);
      deco->SetDecorationSkin(id, 1, false);
      DecorationState* state = deco->GetDecorationState(id);
      // With three or more entries the player picks a skin. With two, skin 1 is already on, and
      // the four listed ids bring up a tutorial instead.
      if (state && state->skins.size() >= 3) {
        MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::ActiveSelectSkin, id));
        MarkSkinPanelCallBack();
      } else if ((id == 1211 || id == 1301 || id == 1401 || id == 1501) && hub) {
        ClonePanelIfAny(hub, hub->pfTutDecorationEvent1001_2);
      }
    }
    // Cleared whether or not the build succeeded; otherwise the next arrival would handle the same
    // id again and never reach the offers below.
    lo->Event1001DecorationID = 0;
    return;
  }
  if (level < 6) return;
  const double now = GlobalTimer::Instance()->GetUnixTimeStampNow(false);
  // Spent by the first arrival that gets this far, even if the shop then stays closed.
  if (dc->FirstCheckOpen) {
    dc->FirstCheckOpen = false;
    const int chestDay = engine::Prefs::GetInt("Ad_EnergyChest_1", -1);
    double last = 0;
    try {
      // Unreadable text leaves `last` at 0, which counts as long ago and so does not hold the shop
      // back.
      last = numtext::ParseDouble(engine::Prefs::GetString("FirstCheckOpenShop", "0"));
    } catch (...) {
    }
    // 21600 seconds are six hours: a shop opened at 08:00 may come again from 14:00, unless the
    // chest entry holds today's day of the year.
    if (chestDay != engine::Wall::LocalNow().DayOfYear() && now - last >= 21600) {
      engine::Prefs::SetString("FirstCheckOpenShop", std::to_string(now));
      if (auto* top = TryInstance<TopBarController>()) top->OnClickOpenShop("ItemsShop");
      engine::Prefs::SaveSoon();
      return;
    }
  }
  if (hub && hub->CheckEvent1001Tutorial(false)) return;
  auto* ads = TryInstance<AdsController>();
  if (ads && ads->ShowStarter) {
    double last = 0;
    try {
      last = numtext::ParseDouble(engine::Prefs::GetString("StarterPackAfterBFM", "0"));
    } catch (...) {
    }
    // The stamp is renewed when at least 60 seconds have passed; an arrival sooner than that gets
    // the event end popups. Either way the chain ends here.
    if (now - last >= 60) {
      engine::Prefs::SetString("StarterPackAfterBFM", std::to_string(now));
      engine::Prefs::SaveSoon();
      // The after-interstitial starter offer shows nothing yet.
      Log::Info("ShowStarterPackAfterInterAds: nothing to show");
    } else if (lo) {
      lo->ShowEventEndPopups();
    }
    return;
  }
  // An active starter pack goes ahead of the event popups, which are shown only when there is
  // none.
  if (StarterPackIcon::HasInstance() && StarterPackIcon::Instance()->IsPackActive())
    StarterPackIcon::Instance()->CheckOpenPanelStater();
  else if (lo)
    lo->ShowEventPopups(0);
}

// ---- buttons ----

void MainMenuState::OnClickStartBtn() {
  if (levellingUp_) return;
  if (auto* lo = TryInstance<LiveopsController>()) lo->CheckEvent();
  auto* dc = TryInstance<DataController>();
  if (!dc) return;
  auto m = dc->GetCurrentMilestonesData();
  if (m && dc->Level() < 169) {
    // Claimable means that each required level lies below the current one: {10, 15} passes at
    // level 16 but not at 15. The click then opens the level panel instead of the merge scene, so
    // the milestone is seen before play goes on.
    bool claimable = true;
    for (int r : m->LevelRequire)
      if (r >= dc->Level()) claimable = false;
    if (claimable) {
      if (auto* top = TryInstance<TopBarController>()) top->OnClickLevelBtn();
      return;
    }
  }
  if (auto* sc = TryInstance<SceneController>()) sc->LoadScene("Merge", true, true);
}

namespace {
// A template missing from the catalogue is logged and otherwise ignored, so the button just does
// nothing.
void ClonePanel(engine::World& world, const std::string& address, engine::GameObject* parent, const char* what) {
  if (world.GetCatalogue().HasTemplate(address))
    world.Instantiate(address, parent);
  else
    Log::Info(std::string("MainMenuState: the ") + what + " panel is not built yet");
}
}  // namespace

void MainMenuState::OnClickTaskBtn() {
  if (levellingUp_) return;
  ClonePanel(GetWorld(), pfTaskPanel, gameObject()->Parent(), "task list");
}

void MainMenuState::OnClickSettingBtn() {
  if (levellingUp_) return;
  ClonePanel(GetWorld(), pfSettingPanel, gameObject()->Parent(), "settings");
}

void MainMenuState::OnClickFreeGiftBtn() {
  if (levellingUp_) return;
  ClonePanel(GetWorld(), pfFreeGiftPanel, gameObject()->Parent(), "free gift");
}

void MainMenuState::OnClickDecorationBtn() {
  if (levellingUp_) return;
  // Counts the click itself, even if the decoration state cannot be entered.
  if (auto* ads = TryInstance<AdsController>()) ads->currentDecorCount += 1;
  auto* machine = Machine();
  if (!machine || !machine->ChangeState(std::string("MenuDecorationState")))
    Log::Info("MainMenuState: decoration mode is not built yet");
}

// Shows the gift button while at least one gift of the player's type is still open. It stays
// hidden without save data, below level 6, or when the config has no entry for the type.
void MainMenuState::CheckFreeGift() {
  auto* dc = TryInstance<DataController>();
  GameData* data = dc ? dc->GetGameData() : nullptr;
  auto show = [this](bool on) {
    if (goBtnFreeGift) goBtnFreeGift->SetActive(on);
  };
  if (!data || dc->Level() < 6) {
    show(false);
    return;
  }
  // A negative type means none has been picked yet. The progress list is emptied along with the
  // pick, because its entries are matched by position to the gifts of one type.
  if (data->FreeType < 0) {
    data->FreeType = dc->GetFreeGiftType();
    data->ListFreeGift.clear();
  }
  const std::vector<FreeGift>* gifts = nullptr;
  for (const auto& g : dc->FreeGiftConfig.FreeGifts)
    if (g.Type == data->FreeType) {
      gifts = &g.Items;
      break;
    }
  if (gifts)
    for (size_t i = 0; i < gifts->size(); ++i) {
      const FreeGiftData& s = dc->GetFreeGiftData(static_cast<int>(i));
      const FreeGift& c = (*gifts)[i];
      // With a configured quota of 3 and progress of 5, a saved quota of 2 shows the button, and
      // so does 3 with progress 5; 3 with progress 4 does not.
      if (s.Quota < c.Quota || (s.Quota == c.Quota && s.Progress == c.Progress)) {
        show(true);
        StartRoutine(CheckAdsAvailable());
        // Returns at the first open gift, so one call starts one polling routine at most.
        return;
      }
    }
  show(false);
}

// Looks every 2 seconds until a rewarded ad is ready, then lights the dot and ends. It does not
// switch the dot off again if the ad is used up.
engine::Routine MainMenuState::CheckAdsAvailable() {
  while (true) {
    auto* ads = TryInstance<AdsController>();
    if (ads && ads->IsRewardVideoAdsReady()) {
      if (goNotifFreeGift) goNotifFreeGift->SetActive(true);
      co_return;
    }
    co_await engine::WaitForSeconds(2);
  }
}

void MainMenuState::CheckTaskNotification() {
  auto* dc = TryInstance<DataController>();
  if (!dc) return;
  int count = 0;
  for (const auto& task : dc->ListGameCurrentTasks) {
    if (!task || !dc->IsCompleteTask(task->TaskID)) continue;
    ++count;
    const std::string key = task->TaskID + "CheckTask";
    // The stored key, such as "0_2_1CheckTask", marks the task as reported, so "candone" is
    // tracked once although this count runs each time the hub is enabled.
    if (!engine::Prefs::HasKey(key)) {
      engine::Prefs::SetString(key, "");
      APIController::TrackTask(task->TaskID, TaskQuestStatus::candone);
    }
  }
  if (taskNotification) taskNotification->SetActive(count > 0);
  if (totalTask) totalTask->text = std::to_string(count);
}

// Sets both the camera's size and the pinch control's target, which have to agree when the zoom
// ends. With a positive time the size glides and the target follows on completion; otherwise both
// change at once.
void MainMenuState::ZoomCamera(float newSize, float time) {
  auto* pinch = virtualCamera.Get();
  if (!pinch) return;
  auto* vcam = pinch->virtualCamera.Get();
  // An earlier zoom still running would go on writing the same size, so it is stopped first.
  if (zoomTween_.IsActive()) zoomTween_.Kill();
  if (time > 0 && vcam) {
    engine::Ref<VirtualCameraPinchScale> ref(pinch);
    zoomTween_ = engine::Tweens::Value(vcam->orthographicSize, newSize, time,
                                       [ref](float v) {
                                         // The camera may be destroyed during the glide, so each
                                         // step checks it again.
                                         if (ref && ref->virtualCamera) ref->virtualCamera->orthographicSize = v;
                                       })
                     .SetEase(engine::Ease::Linear)
                     .SetTarget(pinch)
                     .OnComplete([ref, newSize] {
                       if (ref) ref->targetCameraSize = newSize;
                     });
    return;
  }
  if (vcam) vcam->orthographicSize = newSize;
  pinch->targetCameraSize = newSize;
}

// Lifts the bottom regions from 50 to 190 to make room for the banner. The x position is set to 0
// each time, so these regions must be laid out around that.
void MainMenuState::OnBannerAdsStateChange(bool bannerState) {
  for (auto& r : bottomRegions)
    if (auto* go = r.Get())
      if (auto* rt = go->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({0, bannerState ? 190.f : 50.f});
}

void MainMenuState::CheckShowStory_OpenRes2() {
  auto* dc = TryInstance<DataController>();
  if (!dc || dc->IsDoneTutorial("Story_OpenRes2")) return;
  if (GetWorld().GetCatalogue().HasTemplate(pfStory_OpenRes2))
    GetWorld().Instantiate(pfStory_OpenRes2, gameObject()->Parent());
  // Marked done even without a template, so the story is not tried again.
  dc->AddDoneTutorial("Story_OpenRes2");
}

void MainMenuState::ShowRateUs() {
  engine::Ref<MainMenuState> self(this);
  ShowWhenNoPopup([self] {
    auto* hub = self.Get();
    if (!hub) return;
    // Attached two levels above the hub, or to no parent when the hub has none.
    engine::GameObject* parent = hub->gameObject()->Parent() ? hub->gameObject()->Parent()->Parent() : nullptr;
    ClonePanel(hub->GetWorld(), hub->pfRateUs, parent, "rating");
  });
}

void MainMenuState::ShowLoginPanel() {
  if (AccountTransactionController::IsLoggedIn()) return;
  engine::Ref<MainMenuState> self(this);
  ShowWhenNoPopup([self] {
    // Signing in may happen during the wait for other popups, so the login is checked again just
    // before opening.
    if (auto* hub = self.Get(); hub && !AccountTransactionController::IsLoggedIn())
      ClonePanel(hub->GetWorld(), hub->pfLoginPanel, nullptr, "sign-in");
  });
}

// The null pointers passed to `any` carry a type and are never dereferenced. Popups that exist but
// are inactive do not count.
bool MainMenuState::IsPopupShowing() {
  auto& world = engine::World::Current();
  auto any = [&world](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    for (auto* c : world.FindObjectsOfType<T>())
      if (c->gameObject()->ActiveInHierarchy()) return true;
    return false;
  };
  return any(static_cast<RateUsController*>(nullptr)) || any(static_cast<PackController*>(nullptr)) ||
         any(static_cast<LoginPanelController*>(nullptr)) || any(static_cast<RewardPanelController*>(nullptr)) ||
         any(static_cast<FeedbackController*>(nullptr)) || any(static_cast<DecorationSkinPanel*>(nullptr));
}

// A disabled hub does not start the waiting routine; `open` is then called at once, without
// looking for other popups.
void MainMenuState::ShowWhenNoPopup(std::function<void()> open) {
  if (IsActiveAndEnabled())
    StartRoutine(OpenWhenNoPopup(std::move(open)));
  else if (open)
    open();
}

engine::Routine MainMenuState::OpenWhenNoPopup(std::function<void()> open) {
  // A popup closing this frame plays its way out first; the next one opens after it is gone.
  co_await engine::NextFrame();
  while (IsPopupShowing()) co_await engine::WaitForSecondsRealtime(0.1);
  if (open) open();
}

// The flag and the blocker object change together. The flag stops the button handlers even when no
// blocker is assigned.
void MainMenuState::SetInputBlocked(bool blocked) {
  levellingUp_ = blocked;
  if (inputBlocker) inputBlocker->SetActive(blocked);
}
