/*
 * Decides which live-ops events are running and keeps their saved progress in step with the clock.
 * Start and InitTime lay out the weekly windows, Init loads the tables, and CheckEvent then sets
 * the flags that the buttons and popups read, so those flags are only as fresh as the last check.
 * Collect, achievement and the dice board go by local stamps, while ranking and rush go by UTC
 * stamps and the server's offset. Saved progress is reached through DataController, and the resets
 * return without effect when there is no game data.
 */
#include "liveops/LiveopsController.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "engine/ui/RawImage.h"
#include "engine/web/Web.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/LiveopsData.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "liveops/Event1001Controller.h"
#include "liveops/EventIntroPanelController.h"
#include "liveops/EventRushPanelController.h"
#include "liveops/LeaderboardPanelController.h"
#include "liveops/dice/Event1001Panels.h"
#include "liveops/dice/Event1001Rewards.h"
#include "services/APIController.h"
#include "services/AccountTransactionController.h"
#include "services/FacebookController.h"
#include "services/PushNotificationController.h"
#include "shell/SceneController.h"

namespace {

using engine::DateTime;

DateTime AddDays(const DateTime& d, int days) { return DateTime::FromSeconds(d.ToSeconds() + days * 86400.0); }

DateTime Midnight(DateTime d) {
  d.hour = d.minute = d.second = d.millisecond = 0;
  return d;
}

// Monday 00:00 of the week holding the date; Sunday closes the week that began six days before.
DateTime WeekMonday(const DateTime& date) {
  DateTime day = Midnight(date);
  int dow = day.DayOfWeek();
  // DayOfWeek counts from 0 for Sunday: Wednesday (3) moves back 2 days and Monday (1) stays.
  // Without the special case Sunday would move forward to the next Monday.
  return AddDays(day, dow == 0 ? -6 : 1 - dow);
}

double LocalStamp(const DateTime& local) { return ToolHelper::ConvertToUnixTime(local); }

DataController* Data() {
  auto* dc = TryInstance<DataController>();
  return dc && dc->GetGameData() ? dc : nullptr;
}

int PlayerLevel() {
  auto* dc = Data();
  return dc ? dc->Level() : 0;
}

APIController* Api() { return TryInstance<APIController>(); }

// A clock read this much (seconds) before the last check is a correction, not a jump back.
constexpr double kClockBackTolerance = 600;

int64_t ServerDiff() {
  auto* api = Api();
  return api ? api->DiffTime : 0;
}

}  // namespace

// ---- time ----

double LiveopsController::UtcStampNow() { return engine::Wall::UnixNow() - ToolHelper::kStampOrigin; }
double LiveopsController::ServerStampNow() { return UtcStampNow() + static_cast<double>(ServerDiff()); }
double LiveopsController::UtcStamp(const DateTime& utc) { return ToolHelper::ConvertToUnixTime(utc); }
double LiveopsController::SecondsToUtc(const DateTime& utc) { return std::floor(UtcStamp(utc) - ServerStampNow()); }
double LiveopsController::SecondsToLocal(const DateTime& local) {
  return std::floor(LocalStamp(local) - ToolHelper::ConvertToUnixTimeNow());
}

// ---- start and tables ----

void LiveopsController::Start() {
  // Noting today first keeps the next CheckEvent from laying out the calendar a second time on the
  // same day.
  DayOfYear = engine::Wall::LocalNow().DayOfYear();
  InitTime();
  CheatDay();  // a tester configuration that arrived before the first calendar
}

// A table that cannot be parsed leaves the value held before, so a failed read falls back on the
// earlier settings. The order matters: the tables come before CheckEvent, which uses the switches
// and percents, and the push notification comes after it because IsInEvent1001 is set there.
void LiveopsController::Init() {
  if (auto sw = LiveopsTables::ParseSwitches(LiveopsTables::GetText("liveops_config"))) liveopsConfig = *sw;
  if (auto c = LiveopsTables::ParseCollect(LiveopsTables::GetText("event_collect_config"))) EventCollectConfig = *c;
  if (auto a = LiveopsTables::ParseAchievement(LiveopsTables::GetText("event_achievement_config")))
    EventAchievementConfig = *a;
  if (auto s = LiveopsTables::ParseShop(LiveopsTables::GetText("shop_1001_config"))) event1001ShopZoneConfigs = *s;
  InitAvatar();
  // A dice roll saved before its walk ended is paid before the zone check (unless a board is
  // still walking it).
  if (auto* board = TryInstance<Event1001Controller>(); !board || !board->IsRolling)
    Event1001Controller::FinishPendingRoll();
  UpdateShopConfig();
  CheckEvent();
  if (IsInEvent1001)
    if (auto* push = TryInstance<PushNotificationController>()) push->ResetNoti_Event1001();
}

void LiveopsController::InitTime() {
  // Local windows: collect runs from Monday 00:00 to Thursday 00:00, achievement from Friday 00:00
  // to the next Monday 00:00.
  const DateTime monday = WeekMonday(engine::Wall::LocalNow());
  CollectStartTime = monday;
  CollectEndTime = AddDays(monday, 3);
  AchievementStartTime = AddDays(monday, 4);
  AchievementEndTime = AddDays(monday, 7);
  // The fresh windows carry no shift, so the applied count returns to 0 and CheatDay can add the
  // full shift again.
  cheatDayApplied_ = 0;

  // A window the backend gave (it differs from the last defaults) stays while it has not ended.
  const double server = ServerStampNow();
  // Both tests must run before the defaults below are replaced, since a window counts as the
  // backend's only by differing from them.
  const bool keepLB = (LBStartTime != defaultLBStart_ || LBEndTime != defaultLBEnd_) && UtcStamp(LBEndTime) >= server;
  const bool keepRush =
      (RushStartTime != defaultRushStart_ || RushEndTime != defaultRushEnd_) && UtcStamp(RushEndTime) >= server;
  const DateTime utcMonday = WeekMonday(engine::Wall::UtcNow());
  // In UTC, rush runs from Tuesday to Thursday and ranking from Thursday to the next Monday.
  defaultRushStart_ = AddDays(utcMonday, 1);
  defaultRushEnd_ = AddDays(utcMonday, 3);
  defaultLBStart_ = AddDays(utcMonday, 3);
  defaultLBEnd_ = AddDays(utcMonday, 7);
  if (!keepRush) {
    RushStartTime = defaultRushStart_;
    RushEndTime = defaultRushEnd_;
  }
  if (!keepLB) {
    LBStartTime = defaultLBStart_;
    LBEndTime = defaultLBEnd_;
  }

  // The item changes with the week of the year and repeats after four: a Monday on day 100 gives
  // 100 / 7 = 14 and 14 % 4 = 2, hence "2003_4_1".
  CollectIndex = (CollectStartTime.DayOfYear() / 7) % 4;
  static const char* kItems[] = {"2001_4_1", "2002_4_1", "2003_4_1", "2004_4_1"};
  CollectItem = kItems[CollectIndex];
}

void LiveopsController::CheatDay() {
  auto* api = Api();
  if (!api || api->CheatDay == cheatDayApplied_) return;
  // Only the difference to the shift already applied is added: with 1 applied and 3 asked for, the
  // windows move 2 days, and a second call does nothing. The UTC windows are left alone.
  const int d = api->CheatDay - cheatDayApplied_;
  cheatDayApplied_ = api->CheatDay;
  CollectStartTime = AddDays(CollectStartTime, d);
  CollectEndTime = AddDays(CollectEndTime, d);
  AchievementStartTime = AddDays(AchievementStartTime, d);
  AchievementEndTime = AddDays(AchievementEndTime, d);
}

// ---- the check ----

void LiveopsController::CheckEvent() {
  const DateTime localNow = engine::Wall::LocalNow();
  // A new calendar day lays the windows out again, which also drops the tester's shift, so it is
  // applied anew.
  if (localNow.DayOfYear() != DayOfYear) {
    DayOfYear = localNow.DayOfYear();
    InitTime();
    if (auto* api = Api(); api && api->CheatDay != 0) CheatDay();
  }
  auto* api = Api();
  const bool tester = api && api->isTester;
  IsCheatShowCollect = tester && engine::Prefs::GetString("CheatEventCollect", "false") == "true";
  IsCheatShowAchievement = tester && engine::Prefs::GetString("CheatEventAchievement", "false") == "true";

  const double now = ToolHelper::ConvertToUnixTimeNow();
  const double utcNow = UtcStampNow();
  const int level = PlayerLevel();
  if (auto* dc = Data()) {
    auto& l = dc->LiveopsData();
    // The clock-back guard reads the UTC clock: a repeated local hour or a zone change moves
    // local stamps back without the clock having gone back. A correction of a few minutes (as
    // network time makes) is no jump back; the stamp keeps the latest time seen.
    const bool clockBack = l.TimeStampUtc > 0 && utcNow < l.TimeStampUtc - kClockBackTolerance;
    // With a saved stamp of 10000, a clock at 9500 is within the tolerance and 9399 counts as gone
    // back. Either that or passing the saved end wipes the progress, and the reset saves the end
    // of the present window for the next comparison. An event a tester has forced on is spared.
    if (!IsCheatShowCollect && (clockBack || now > l.CollectEndTime)) ResetEventCollect();
    if (!IsCheatShowAchievement && (clockBack || now > l.AchievementEndTime)) ResetEventAchievement();

    auto& dice = l.Event1001;
    // Zone 0 with a level above 7 can start the first zone here, since the turnover raises Zone by
    // one; past zone 5 nothing turns over. IsInEvent1001 still holds the answer of the previous
    // check at this point.
    if ((IsInEvent1001 || (level > 7 && dice.Zone == 0)) && dice.Zone <= 5 && now > dice.EndTime) {
      if (IsDiceBoardUp())
        engine::Log::Info("live-ops: dice-board zone turnover waits until the board is left");
      else
        ReSetEvent1001();
    }
    l.TimeStamp = now;
    // After a jump back the stamp follows the clock down; if it kept the later time, each
    // following check would see a jump and reset again.
    l.TimeStampUtc = clockBack ? utcNow : std::max(l.TimeStampUtc, utcNow);
  }

  auto inLocal = [&](const DateTime& a, const DateTime& b) { return LocalStamp(a) <= now && now <= LocalStamp(b); };
  IsInCollectEvent =
      IsCheatShowCollect || (liveopsConfig.Collect && level > 9 && inLocal(CollectStartTime, CollectEndTime));
  IsInAchievementEvent = IsCheatShowAchievement ||
                         (liveopsConfig.Achievement && level > 9 && inLocal(AchievementStartTime, AchievementEndTime));

  const double server = ServerStampNow();
  // A window the backend reported starts at its reply, read on the device's clock, so its start
  // is compared with that clock; the ends (the backend's) and the calendar's windows with the
  // server's.
  auto inUtc = [&](const DateTime& a, const DateTime& b, bool reported) {
    return UtcStamp(a) <= (reported ? utcNow : server) && UtcStamp(b) >= server;
  };
  const bool lbReported = LBStartTime != defaultLBStart_ || LBEndTime != defaultLBEnd_;
  const bool rushReported = RushStartTime != defaultRushStart_ || RushEndTime != defaultRushEnd_;
  IsInLBEvent = liveopsConfig.Ranking && level > 10 && api && api->HasEventRanking &&
                inUtc(LBStartTime, LBEndTime, lbReported);
  IsInRushEvent = liveopsConfig.Rush && level > 10 && api && api->HasEventRush &&
                  inUtc(RushStartTime, RushEndTime, rushReported);

  // Item indexes 1 and 3 use the spawn percent, 0 and 2 the merge percent; outside the event both
  // are cleared.
  if (!IsInCollectEvent) {
    CollectMergePercent = CollectSpawnPercent = 0;
  } else if (CollectIndex == 1 || CollectIndex == 3) {
    CollectSpawnPercent = EventCollectConfig.SpawnPercent;
  } else {
    CollectMergePercent = EventCollectConfig.MergePercent;
  }

  if (auto* dc = Data()) {
    const auto& dice = dc->LiveopsData().Event1001;
    Event1001EndTime = ToolHelper::ConvertFromUnixTime(dice.EndTime);
    IsInEvent1001 = level > 7 && dice.Zone > 0 && dice.Zone <= 5;
  } else {
    IsInEvent1001 = false;
  }
}

void LiveopsController::ResetEventCollect() {
  auto* dc = Data();
  if (!dc) return;
  auto& l = dc->LiveopsData();
  l.CollectThreshold = 0;
  l.CollectPoint = 0;
  l.IsShowCollectTut = false;
  // CheckEvent compares this saved end with the clock, so progress made in this window lasts until
  // it closes or the clock jumps back.
  l.CollectEndTime = LocalStamp(CollectEndTime);
  dc->OnEndEventCollect(true);
}

void LiveopsController::ResetEventAchievement() {
  auto* dc = Data();
  if (!dc) return;
  auto& l = dc->LiveopsData();
  l.AchievementPoint = 0;
  l.AchievementThreshold = 0;
  l.ListAchievement.clear();
  l.IsShowAchievementTut = false;
  l.AchievementEndTime = LocalStamp(AchievementEndTime);
}

// ---- queries ----

bool LiveopsController::IsEndCollect() const {
  auto* dc = Data();
  // CollectThreshold is measured against the number of ladder steps: with 5 steps, 5 means
  // finished. An empty ladder counts as finished even at 0.
  return dc && dc->LiveopsData().CollectThreshold >= static_cast<int>(EventCollectConfig.RewardThresholds.size());
}

bool LiveopsController::IsEndAchievement() const {
  auto* dc = Data();
  return dc &&
         dc->LiveopsData().AchievementThreshold >= static_cast<int>(EventAchievementConfig.RewardThresholds.size());
}

bool LiveopsController::IsEndRush() const {
  auto* dc = Data();
  return dc && dc->LiveopsData().IsEndRush;
}

bool LiveopsController::IsUnlockEvent1001() const { return PlayerLevel() >= kEvent1001OpenLevel; }

bool LiveopsController::IsEndEvent1001() const {
  auto* dc = Data();
  return dc && dc->LiveopsData().Event1001.Zone > 5;
}

// A reported window's start is on the device's clock (see CheckEvent).
bool LiveopsController::IsPreLeaderboard() const {
  if (!liveopsConfig.Ranking || PlayerLevel() <= 10) return false;
  const bool reported = LBStartTime != defaultLBStart_ || LBEndTime != defaultLBEnd_;
  // Positive while the start lies ahead; the preview covers the last 24 hours before it. With a
  // server offset of 600, a calendar start 3600 seconds ahead on the device is 3000 away, while a
  // reported one stays at 3600.
  const double d = UtcStamp(LBStartTime) - UtcStampNow() - (reported ? 0.0 : static_cast<double>(ServerDiff()));
  return d > 0 && d < 86400;
}

bool LiveopsController::IsPreRush() const {
  if (!liveopsConfig.Rush || PlayerLevel() <= 10) return false;
  const bool reported = RushStartTime != defaultRushStart_ || RushEndTime != defaultRushEnd_;
  const double d = UtcStamp(RushStartTime) - UtcStampNow() - (reported ? 0.0 : static_cast<double>(ServerDiff()));
  return d > 0 && d < 86400;
}

// ---- dice board ----

bool LiveopsController::IsDiceBoardUp() const {
  if (!engine::World::HasCurrent()) return false;
  return engine::World::Current().GetSceneByName(Event1001Scene) != nullptr;
}

// Closes the present zone and opens the next. The points have to be logged, kept in
// event1001EndPoint for the end panel and paid before they are cleared, and the shop is refreshed
// after Zone is raised because it looks that number up.
void LiveopsController::ReSetEvent1001() {
  auto* dc = Data();
  if (!dc) return;
  auto& e = dc->LiveopsData().Event1001;
  APIController::CounterLogEvent1001(APIController::EEvent1001Tracking::Complete, 1);
  APIController::CounterLogEvent1001(APIController::EEvent1001Tracking::Point_overload, e.Point);
  // A zone lasts at least a day, however small the multiplier.
  const int days = std::max(1, static_cast<int>(std::floor(dc->MultiplierConfig.Event_1001_EndTime * 6)));
  // The length is the multiplier times 6, rounded down: 0.5 gives 3 days, while 0.1 gives 0 and is
  // lifted to 1. It counts from now, not from the old end.
  e.EndTime = ToolHelper::ConvertToUnixTimeNow() + days * 86400.0;
  e.Zone += 1;
  e.Step = 0;
  e.Level = 0;
  e.BuyDiceByGem = 0;
  e.ResetDice();
  event1001EndPoint = e.Point;
  Event1001Rewards::PayZoneEnd(e.Point);
  e.Point = 0;
  e.IsShowInfo = false;
  UpdateShopConfig();
  APIController::CounterLogEvent1001(APIController::EEvent1001Tracking::Start, 1);
}

// Picks the table's entry for the saved zone and rebuilds the item list from it. When no entry
// matches, the earlier shop and list stay as they are.
void LiveopsController::UpdateShopConfig() {
  if (event1001ShopZoneConfigs.empty()) event1001ShopZoneConfigs = Event1001Config::LoadShop();
  auto* dc = Data();
  if (!dc) return;
  const int zone = dc->LiveopsData().Event1001.Zone;
  for (const auto& z : event1001ShopZoneConfigs) {
    if (z.Zone != zone) continue;
    for (const auto& s : z.Stages)
      if (s.Items.size() > static_cast<size_t>(Event1001Config::kShopSlots))
        engine::Log::Warning("dice-board shop: zone " + std::to_string(zone) + " stage " + std::to_string(s.Stage) +
                             " lists " + std::to_string(s.Items.size()) + " items; only the first " +
                             std::to_string(Event1001Config::kShopSlots) + " are sold");
    Event1001ShopConfig = z;
    UpdateLisCurrentItem1001();
    return;
  }
}

// Lists what is still for sale in the current stage, as item and price text. IsBought goes by the
// slot's position, so the order of Items must stay the same once something has been bought.
void LiveopsController::UpdateLisCurrentItem1001() {
  auto* dc = TryInstance<DataController>();
  if (!Event1001ShopConfig || !dc || !dc->gameData) return;
  ListCurrentItem1001.clear();
  auto& stage = dc->LiveopsData().Event1001.GetCurrentStage();
  for (const auto& s : Event1001ShopConfig->Stages) {
    if (s.Stage != stage.ID) continue;
    const size_t slots = std::min({s.Items.size(), s.Value.size(), static_cast<size_t>(Event1001Config::kShopSlots)});
    for (size_t i = 0; i < slots; ++i)
      if (!stage.IsBought(static_cast<int>(i))) ListCurrentItem1001.emplace_back(s.Items[i], std::to_string(s.Value[i]));
  }
}




int LiveopsController::GetItem1001Focus() const {
  // The whole key must be a number: "1102" is taken, while "2001_4_1" stops at the underscore and
  // is passed over. With no such key the stored preference is used, or 1101 when there is none.
  for (const auto& kv : ListCurrentItem1001) {
    int v = 0;
    auto r = std::from_chars(kv.Key.data(), kv.Key.data() + kv.Key.size(), v);
    if (r.ec == std::errc() && r.ptr == kv.Key.data() + kv.Key.size() && !kv.Key.empty()) return v;
  }
  return engine::Prefs::GetInt("last_buy_item1001", 1101);
}

void LiveopsController::ShowEndEvent1001(std::function<void()> callBack) {
  if (event1001EndPoint <= 0) {
    if (callBack) callBack();
    return;
  }
  // The points are taken out before the panel opens, so a second call finds 0 and goes straight to
  // its callback.
  const int points = event1001EndPoint;
  event1001EndPoint = 0;
  OpenEvent1001End(points, std::move(callBack));
}

void LiveopsController::OpenEvent1001End(int points, std::function<void()> callBack) {
  auto* go = Open(pfEvent1001EndPanel);
  auto* panel = go ? go->GetComponentInChildren<Event1001EndPanelController>(true) : nullptr;
  if (panel) {
    panel->Init(points, std::move(callBack));
    return;
  }
  // Without its panel the arrival goes on at once.
  engine::Log::Info("live-ops: dice-board end panel (" + std::to_string(points) + " points) cannot open");
  if (callBack) callBack();
}

bool LiveopsController::ShowFinishEvent1001() {
  auto* dc = Data();
  if (!dc || dc->LiveopsData().Event1001.Zone != 6 || event1001EndPoint <= 0) return false;
  const int points = event1001EndPoint;
  event1001EndPoint = 0;
  OpenEvent1001End(points, nullptr);
  return true;
}

// ---- buttons ----

engine::GameObject* LiveopsController::Open(const std::string& address) {
  auto& world = GetWorld();
  // Asking the catalogue first turns an unknown address into a warning and a null result, which
  // callers have to check before they look for a component.
  if (!world.GetCatalogue().HasTemplate(address)) {
    engine::Log::Warning("live-ops: no template " + address);
    return nullptr;
  }
  return world.Instantiate(address);
}

void LiveopsController::OnClickEventCollectBtn() {
  if (!IsInCollectEvent) return;
  Open(pfEventCollectPanel);
}

void LiveopsController::OnClickEventAchievementBtn() {
  if (!IsInAchievementEvent) return;
  Open(pfEventAchievementPanel);
}

void LiveopsController::OnClickEventLBBtn() {
  auto* api = Api();
  if (IsInLBEvent) {
    if (!engine::Web::Of(GetWorld()).IsReachable()) {
      Open(pfInternetPanel);
      return;
    }
    auto* go = Open(pfEventLBPanel);
    auto* panel = go ? go->GetComponentInChildren<LeaderboardPanelController>(true) : nullptr;
    if (panel) panel->Init(api && api->IsLoadedLBData ? &api->LeaderboardRunningData : nullptr);
  } else if (IsPreLeaderboard()) {
    OpenIntro(pfEventLBTeaser, UtcStamp(LBStartTime), true, ServerDiff(), nullptr);
  }
}

void LiveopsController::OnClickEventRushBtn() {
  auto* api = Api();
  if (IsInRushEvent && !IsEndRush()) {
    if (!engine::Web::Of(GetWorld()).IsReachable()) {
      Open(pfInternetPanel);
      return;
    }
    auto* go = Open(api && api->ScoreType == "RU01" ? pfEventRushPanel : pfEventRushPanel1);
    auto* panel = go ? go->GetComponentInChildren<EventRushPanelController>(true) : nullptr;
    if (panel) panel->Init(api && api->IsLoadedLBData ? &api->LeaderboardRunningData : nullptr);
  } else if (IsPreRush()) {
    OpenIntro(pfEventRushTeaser, UtcStamp(RushStartTime), true, ServerDiff(), nullptr);
  }
}

void LiveopsController::OnClickEvent1001Btn() {
  if (auto* s = GetWorld().GetActiveScene()) lastScene1001 = s->Name();
  if (auto* sc = TryInstance<SceneController>()) sc->LoadScene(Event1001Scene, true, true);
}

void LiveopsController::OnClickBack1001Btn(const std::string& scene) {
  // A scene given by the caller goes before the remembered one. The choice is copied, so clearing
  // lastScene1001 afterwards does not touch it.
  std::string target = scene.empty() ? lastScene1001 : scene;
  if (target.empty()) target = "Decoration";  // no scene remembered: back to the hub
  if (auto* sc = TryInstance<SceneController>()) sc->LoadScene(target, true, true);
  lastScene1001.clear();
  if (auto* audio = AudioController::Instance()) audio->PlayMusic(audio->acBG, true);
}

// ---- popups ----

void LiveopsController::OpenIntro(const std::string& address, double endStamp, bool isUTC, int64_t diffTime,
                                  std::function<void()> callBack) {
  auto* go = Open(address);
  auto* intro = go ? go->GetComponentInChildren<EventIntroPanelController>(true) : nullptr;
  if (!intro) {
    // Without its popup the chain goes on at once.
    if (callBack) callBack();
    return;
  }
  intro->Init(endStamp, isUTC, diffTime, std::move(callBack));
}

// Walks through four steps, and index says where to start. An event that is off falls through to
// the next step in the same call, while an opened popup ends the call and resumes the walk through
// its callback. With just ranking running, index 0 falls to step 2, opens the ranking intro and
// comes back with 3.
void LiveopsController::ShowEventPopups(int index) {
  // The callbacks may run after this object is gone; the Ref is then empty and they do nothing.
  engine::Ref<LiveopsController> self(this);
  auto next = [self](int i) {
    return [self, i] {
      if (auto* s = self.Get()) s->ShowEventPopups(i);
    };
  };
  if (index <= 0) {
    if (IsInCollectEvent && !IsEndCollect()) return OpenIntro(pfEventCollectIntro, LocalStamp(CollectEndTime), false, 0, next(1));
    index = 1;
  }
  if (index == 1) {
    if (IsInAchievementEvent && !IsEndAchievement())
      return OpenIntro(pfEventAchievementIntro, LocalStamp(AchievementEndTime), false, 0, next(2));
    index = 2;
  }
  if (index == 2) {
    if (IsInLBEvent) return OpenIntro(pfEventLBIntro, UtcStamp(LBEndTime), true, ServerDiff(), next(3));
    if (IsPreLeaderboard()) return OpenIntro(pfEventLBTeaser, UtcStamp(LBStartTime), true, ServerDiff(), next(3));
    index = 3;
  }
  if (index == 3) {
    auto ends = [self] {
      if (auto* s = self.Get()) s->ShowEventEndPopups();
    };
    if (IsInRushEvent && !IsEndRush())
      return OpenIntro(pfEventRushIntro, UtcStamp(RushEndTime), true, ServerDiff(), ends);
    if (IsPreRush()) return OpenIntro(pfEventRushTeaser, UtcStamp(RushStartTime), true, ServerDiff(), ends);
  }
}

void LiveopsController::ShowEventEndPopups() {
  // Shows at most one end panel per call, collect before achievement before rush. The flag is
  // cleared before opening, so a panel is offered once; the other flags wait for a later call.
  if (IsShowEndCollect) {
    IsShowEndCollect = false;
    Open(pfEventCollectEnd);
  } else if (IsShowEndAchievement) {
    IsShowEndAchievement = false;
    Open(pfEventAchievementEnd);
  } else if (IsShowEndRush) {
    IsShowEndRush = false;
    Open(pfEventRushEnd);
  }
}

bool LiveopsController::CanShowEndLeaderboard(std::function<void()> callBack) {
  auto* api = Api();
  // A false answer comes without running callBack, so the caller has to go on by itself; after
  // true the panel holds it. A missing or unplaced result and an event already claimed both end
  // here early.
  if (!api || !api->EventFinishData || api->EventFinishData->top <= 0) return false;
  auto* dc = Data();
  if (dc && !api->EventFinishData->id.empty() && dc->LiveopsData().LBClaimedEventID == api->EventFinishData->id)
    return false;  // claimed already
  std::vector<int> milestones{1, 2, 3, 10, 20};
  try {
    auto j = engine::OrderedJson::parse(api->EventFinishData->milestones);
    // The assignment takes place only after the whole list converts, so text that is not a list of
    // ints leaves the defaults above.
    milestones = j.get<std::vector<int>>();
  } catch (const std::exception&) {
  }
  // The last milestone decides: 1, 2, 3 opens no panel, while the default's 20 does. An empty list
  // passes.
  if (!milestones.empty() && milestones.back() <= 5) return false;
  auto* go = Open(pfEventLBEndPanel);
  auto* panel = go ? go->GetComponentInChildren<LeaderboardEndPanelController>(true) : nullptr;
  if (!panel) return false;
  panel->callBack = std::move(callBack);
  panel->Setup();
  return true;
}

// ---- social avatar ----

void LiveopsController::InitAvatar() {
  auto* dc = Data();
  if (!dc) return;
  const bool signedIn = AccountTransactionController::IsLoggedInFB();
  if (signedIn && !dc->UseFBAvatar()) dc->UseFBAvatar(true);
  else if (!signedIn && dc->UseFBAvatar()) dc->UseFBAvatar(false);
  auto* api = Api();
  if (!signedIn || (api && api->IsLoadedFBAvatar())) return;
  if (engine::Files::Exists(FacebookController::ProfilePicturePath())) {
    LoadProfilePicture();
  } else {
    FacebookController::GetFacebookProfile();
    StartRoutine(WaitForProfilePicture());
  }
  // The id is asked for just when none is saved; the answer goes to OnUserDataReceived if this
  // object still exists.
  if (dc->UseFBAvatar() && dc->FacebookID().empty()) {
    engine::Ref<LiveopsController> self(this);
    platform::SocialSignIn::Get().GraphGet("/me?fields=id,name", [self](const platform::SocialSignIn::GraphResult& r) {
      if (auto* me = self.Get()) me->OnUserDataReceived(r);
    });
  }
}

engine::Routine LiveopsController::WaitForProfilePicture() {
  const std::string path = FacebookController::ProfilePicturePath();
  // Looks 10 times a second for at most 600 tries, about 60 seconds of real time. If the file has
  // not come by then, the routine ends without a picture.
  for (int tries = 0; tries < 600 && !engine::Files::Exists(path); ++tries) co_await engine::WaitForSecondsRealtime(0.1);
  if (engine::Files::Exists(path)) LoadProfilePicture();
}

void LiveopsController::LoadProfilePicture() {
  const std::string path = FacebookController::ProfilePicturePath();
  auto bytes = engine::Files::Read(path);
  if (!bytes) return;
  std::string error = "too large";
  auto picture = bytes->size() <= FacebookController::kMaxPictureBytes ? engine::Texture2D::Decode(*bytes, &error) : nullptr;
  if (!picture) {
    engine::Log::Warning(std::string("social picture: ") + FacebookController::kProfilePicture + " is not a picture (" +
                         error + "); removed");
    // With the file gone, the next InitAvatar requests a new one instead of failing on the same
    // bytes.
    engine::Files::Remove(path);
    return;
  }
  if (auto* api = Api()) api->FBAvatar(std::move(picture));
  if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnUpdatePlayerProfile));
}

void LiveopsController::OnUserDataReceived(const platform::SocialSignIn::GraphResult& result) {
  if (!result.error.empty()) {
    engine::Log::Error(result.error);
    return;
  }
  // The tests stand in this order because each relies on the one before: an object, holding id,
  // with a text value. Anything else is dropped without a change to the saved data.
  if (!result.result.is_object() || !result.result.contains("id") || !result.result["id"].is_string()) return;
  auto* dc = Data();
  if (!dc) return;
  dc->FacebookID(result.result["id"].get<std::string>());
  dc->SaveData(false);
}
