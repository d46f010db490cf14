// Analytics, attribution and cloud-copy operations of the services singleton. Events go to the
// local analytics stand-in; the backend halves go through APIController.
#include <string>

#include "engine/JsonUtility.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "foundation/DataController.h"
#include "foundation/Utils.h"
#include "foundation/TryInstance.h"
#include "platform/Analytics.h"
#include "services/APIController.h"
#include "services/AccountTransactionController.h"
#include "services/FirebaseServiceController.h"

using engine::OrderedJson;

namespace {

// Gives 0 when there is no data controller, so level events can still be sent.
int CurrentLevel() {
  auto* dc = TryInstance<DataController>();
  return dc ? dc->Level() : 0;
}

OrderedJson Params() { return OrderedJson::object(); }

void Event(const std::string& name, const OrderedJson& params = OrderedJson::object()) {
  platform::Analytics::LogEvent(name, params);
}

// Attribution events carry the player level as their one partner parameter.
void Attribution(const std::string& token) {
  // An unset token ends here with a warning: nothing is sent, and the caller is not told.
  if (token.empty()) {
    engine::Log::Warning("attribution: no token configured");
    return;
  }
  OrderedJson partner = OrderedJson::object();
  // Sent as text: level 12 goes out as "12", while the analytics events carry "Level" as a number.
  partner["level"] = std::to_string(CurrentLevel());
  platform::Attribution::TrackEvent(token, partner);
}

// Builds the setting's name from the role: "first_purchase" reads
// "attribution_token_first_purchase".
std::string AttributionToken(const char* role) { return engine::Settings::GetString(std::string("attribution_token_") + role); }

}  // namespace

// Reports the same earning twice, as an analytics event and to the backend. The backend call takes
// the source before the amount, the reverse of the order here.
void FirebaseServiceController::LogEarn(const std::string& name, int amount, const std::string& source) {
  auto p = Params();
  p["virtual_currency_name"] = name;
  p["value"] = amount;
  p["item_name"] = source;
  Event("earn_virtual_currency", p);
  APIController::LogResourceEarn(name, source, amount);
}

void FirebaseServiceController::LogSpend(const std::string& name, int amount, const std::string& source) {
  auto p = Params();
  p["virtual_currency_name"] = name;
  p["value"] = amount;
  p["item_name"] = source;
  Event("spend_virtual_currency", p);
  APIController::LogResourceSpend(name, source, amount);
  // Gems spent also count towards the dice event, but only while its zone is 1 to 5. A missing
  // controller or missing game data gives zone 0, so 30 gems spent then are logged as a spend and
  // not counted.
  if (name == "gem") {
    auto* dc = TryInstance<DataController>();
    int zone = dc && dc->gameData ? dc->gameData->LiveopsData.Event1001.Zone : 0;
    if (zone >= 1 && zone <= 5) APIController::CounterLogEvent1001("Gem_spend", amount);
  }
}

// Gathers energy spends so that, while the controller exists, reports are at least 15 seconds
// apart. Each call adds 1 to a counter in the game data, and a call inside the window stops there.
// After a report at 100 s, calls at 103, 108 and 112 s raise the count to 3; a call at 116 s then
// reports 4 and resets it to 0.
void FirebaseServiceController::LogSpendEnergy() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  GameData& data = *dc->gameData;
  data.EnergyLogCount += 1;
  float now = static_cast<float>(engine::Time::unscaledTime());
  auto* self = TryInstance<FirebaseServiceController>();
  // Without the controller there is no time stamp to compare, so the call reports at once.
  if (self) {
    if (now - self->timeStampLogEnergy < 15.f) return;
    self->timeStampLogEnergy = now;
  }
  int count = data.EnergyLogCount;
  LogSpend("energy", count, "energy_spend_spawn_item");
  // LogSpend raises a dice counter only for "gem", so the energy counter is raised here, without a
  // zone test.
  APIController::CounterLogEvent1001("Energy_spend", count);
  // Cleared only after both reports have used the count, then saved so that reported units are not
  // counted again after a reload.
  data.EnergyLogCount = 0;
  dc->SaveData(false);
}

void FirebaseServiceController::LogAdsShow(const std::string& adsName) {
  auto p = Params();
  p["source"] = adsName;
  Event("ads_show", p);
  APIController::TrackingAdsShow(adsName);
  // One ad shown thus yields two analytics events, the second carrying the level instead of the
  // ad's name.
  LogEventLevelAdReward();
}

void FirebaseServiceController::LogEventLevelAdReward() {
  auto p = Params();
  p["Level"] = CurrentLevel();
  Event("level_adreward", p);
}

void FirebaseServiceController::LogAdsView(const std::string& adsName) {
  auto p = Params();
  p["source"] = adsName;
  Event("ads_viewed", p);
  APIController::TrackingAdsViewed(adsName);
}

void FirebaseServiceController::LogEvent(const std::string& name) { Event(name); }

void FirebaseServiceController::LogErrorBoard() { Event("NoItemOnBoard"); }

void FirebaseServiceController::LogErrorDeserializeData(const std::string& data, const std::string& err) {
  auto p = Params();
  p["item_name"] = err;
  p["value"] = data;
  Event("ErrorDeserializeData", p);
}

// The backup's SHA-256 and its size in bytes: the save itself and the device id stay on the device.
void FirebaseServiceController::LogUsingBackUpData(const std::string& data) {
  auto p = Params();
  p["item_name"] = Utils::GenerateSHA256NonceFromRawNonce(data);
  p["value"] = static_cast<long long>(data.size());
  Event("UsingBackUpData", p);
}

void FirebaseServiceController::LogStartDailyMission() { Event("StartDailyMission"); }

void FirebaseServiceController::LogFinishDailyMission(int index) {
  auto p = Params();
  p["source"] = index;
  Event("FinishDailyMission", p);
}

void FirebaseServiceController::LogUserGuideByStep(const std::string& step) {
  auto p = Params();
  p["source_user_guide"] = step;
  Event("UserGuideByStep", p);
}

void FirebaseServiceController::LogSkipStory(const std::string& KeyText) {
  auto p = Params();
  p["item_name"] = engine::Localization::CurrentLanguage();
  p["value"] = KeyText;
  Event("SkipStory", p);
}

void FirebaseServiceController::LogEventTaskStart(const std::string& taskId) {
  const std::string key = taskId + "start";
  // The key marks a task as already started: task "T7" is kept as "T7start", and a second call
  // sends nothing. Only the key's presence is tested, so the value stored with it does not matter.
  if (engine::Prefs::HasKey(key)) return;
  engine::Prefs::SetString(key, "");
  APIController::TrackTask(taskId, TaskQuestStatus::start);
  auto p = Params();
  p["TaskID"] = taskId;
  p["Level"] = CurrentLevel();
  Event("level_start", p);
}

// Unlike the start, this keeps no mark: each call sends an event, and the backend's task tracking
// is not called from here.
void FirebaseServiceController::LogEventTaskEnd(const std::string& taskID) {
  auto p = Params();
  p["TaskID"] = taskID;
  p["Level"] = CurrentLevel();
  Event("level_end", p);
}

namespace {
void SourceEvent(const char* name, const std::string& status) {
  auto p = OrderedJson::object();
  p["source"] = status;
  Event(name, p);
}
void LevelEvent(const char* name) {
  auto p = OrderedJson::object();
  p["Level"] = CurrentLevel();
  Event(name, p);
}
void LevelDayEvent(const char* name, int level, int day) {
  auto p = OrderedJson::object();
  // Level 12 on day 3 becomes "12_3", one text value for the pair.
  p["Level_Day"] = std::to_string(level) + "_" + std::to_string(day);
  Event(name, p);
}
}  // namespace

void FirebaseServiceController::TrackingEventCollect(const std::string& status) { SourceEvent("event_collect", status); }
void FirebaseServiceController::TrackingEventRanking(const std::string& status) { SourceEvent("event_ranking", status); }
void FirebaseServiceController::TrackingEvenAchievement(const std::string& status) {
  SourceEvent("event_achievement", status);
}
void FirebaseServiceController::TrackingEventRush(const std::string& status) { SourceEvent("event_rush", status); }

void FirebaseServiceController::LogEventLevelStartDay(int level, int day) {
  LevelDayEvent("level_start_day", level, day);
}
void FirebaseServiceController::LogEventLevelEndDay(int level, int day) { LevelDayEvent("level_end_day", level, day); }
void FirebaseServiceController::LogEventLevelAdInter() { LevelEvent("level_inter"); }
void FirebaseServiceController::LogEventLevelRecharge() { LevelEvent("level_recharged"); }
void FirebaseServiceController::LogEventLevelBubble() { LevelEvent("level_break_bubble"); }

void FirebaseServiceController::LogEventBoosterUsed(const std::string& boosterID) {
  auto p = Params();
  p["source"] = boosterID;
  p["Level"] = CurrentLevel();
  Event("level_skiptime", p);
}

void FirebaseServiceController::LogEventIAPOnTask(const std::string& packID) {
  auto* dc = TryInstance<DataController>();
  // The last task in the list is the one the purchase is credited to. With no controller, an empty
  // list or a null last entry, nothing is reported.
  if (!dc || dc->ListGameCurrentTasks.empty() || !dc->ListGameCurrentTasks.back()) return;
  const std::string taskId = dc->ListGameCurrentTasks.back()->TaskID;
  // Set before the event is sent, so the property already names this task when the event is
  // logged.
  platform::Analytics::SetUserProperty("task_played", taskId);
  auto p = Params();
  p["source_iap_on_task"] = packID;
  p["level_name"] = taskId;
  Event("iap_on_task", p);
}

// The caller brings its own token here; the methods below look theirs up by role.
void FirebaseServiceController::LogEventLevel(const std::string& eventToken) { Attribution(eventToken); }
void FirebaseServiceController::LogLevelComplete() { Attribution(AttributionToken("level_complete")); }
void FirebaseServiceController::LogTutorialComplete() { Attribution(AttributionToken("tutorial_complete")); }
void FirebaseServiceController::LogFirstIAPAttribution() { Attribution(AttributionToken("first_purchase")); }
void FirebaseServiceController::LogAdsFull5() { Attribution(AttributionToken("ads_full_5")); }
void FirebaseServiceController::LogAdsFull10() { Attribution(AttributionToken("ads_full_10")); }
