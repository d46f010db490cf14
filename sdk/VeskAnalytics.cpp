/*
 * Turns game happenings into named events with typed parameters and queues them on the SDK client.
 * The specific log methods build a parameter list and end in LogEvent, which checks the name, puts
 * common fields first and hands the item over. Level and quest logs come in two forms: one takes a
 * duration, the other works it out from the shared duration trackers and then calls the first. Two
 * optional callbacks tell the game about level and ad impression logs.
 */
#include "sdk/VeskAnalytics.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "sdk/VeskClient.h"
#include "sdk/VeskDuration.h"

namespace {

// True for an empty text as well, since no non-blank character is found in either case.
bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }
// These two overloads fix the stored type as text or 64-bit integer. There is none for double: a
// fraction passed to P would be converted to an integer and lose its decimals.
Parameter P(const char* name, const std::string& value) { return Parameter(name, value); }
Parameter P(const char* name, int64_t value) { return Parameter(name, value); }

}  // namespace

std::string ToName(LevelTrackingStatus v) {
  switch (v) {
    case LevelTrackingStatus::start: return "start";
    case LevelTrackingStatus::win: return "win";
    case LevelTrackingStatus::lose: return "lose";
    case LevelTrackingStatus::quit: return "quit";
  }
  // An undeclared value is logged as its number, so the event still carries something readable.
  return std::to_string(static_cast<int>(v));
}

std::string ToName(TaskQuestStatus v) {
  switch (v) {
    case TaskQuestStatus::start: return "start";
    case TaskQuestStatus::candone: return "candone";
    case TaskQuestStatus::done: return "done";
  }
  return std::to_string(static_cast<int>(v));
}

std::string ToName(AdPlatform v) {
  switch (v) {
    case AdPlatform::Ironsource: return "Ironsource";
    case AdPlatform::Applovin: return "Applovin";
    case AdPlatform::GoogleMobileAds: return "GoogleMobileAds";
  }
  return std::to_string(static_cast<int>(v));
}

void VeskAnalytics::LogEvent(const std::string& eventName, const std::vector<Parameter>& parameters) {
  auto* client = VeskClient::GetInstance();
  // Without a client the event is dropped silently, before the name is checked.
  if (!client) return;
  if (IsBlank(eventName)) {
    engine::Log::Error("eventName is null or empty!!");
    return;
  }
  EventItem item(eventName);
  // The common fields are added before the caller's, so they lead the parameter list of every
  // event. The time comes from the client's server clock, not from the device directly.
  item.AddParameter(P("utcTime", static_cast<int64_t>(client->GetServerUtcTicks())));
  item.AddParameter(P("sdkVersion", VeskClient::GetVeskSDKVersion()));
  item.AddParameter(P("installChannel", client->GetInstallChannel()));
  for (const auto& p : parameters) {
    // A nameless parameter is skipped with an error, and the rest of the event is still sent.
    if (p.name.empty()) {
      engine::Log::Error("Parameter name is null or empty!!");
      continue;
    }
    item.AddParameter(p);
  }
  client->AddLogRequestToQueue(std::move(item));
}

void VeskAnalytics::LevelLog(const std::string& currentLevel, LevelTrackingStatus levelStatus, int duration,
                             const std::string& group, const std::string& userType, const std::string& subGroup) {
  // Runs before LogEvent, so the game is told of the level even when there is no client to send
  // the event.
  if (OnMainLevelLog) OnMainLevelLog(currentLevel, levelStatus);
  LogEvent("level_log", {P("currentLevel", currentLevel), P("levelStatus", ToName(levelStatus)),
                         P("duration", int64_t(duration)), P("group", group), P("subGroup", subGroup),
                         P("userType", userType)});
}

void VeskAnalytics::LevelLog(const std::string& currentLevel, LevelTrackingStatus levelStatus,
                             const std::string& group, const std::string& userType, const std::string& subGroup) {
  int duration = 0;
  // Start only begins the timing and logs a duration of 0. Any other status, whether win, lose or
  // quit, ends the timing for the level and logs what EndLevel returns, so the same level text
  // must be used for both calls.
  if (levelStatus == LevelTrackingStatus::start) VeskLevelDuration::StartLevel(currentLevel);
  else duration = VeskLevelDuration::EndLevel(currentLevel);
  // The int in third place selects the overload with a duration, so this doesn't call itself.
  LevelLog(currentLevel, levelStatus, duration, group, userType, subGroup);
}

void VeskAnalytics::TaskQuestLog(const std::string& targetLevel, const std::string& taskName, int taskPriority,
                                 TaskQuestStatus status, int duration, const std::string& group,
                                 const std::string& userType, const std::string& subGroup) {
  if (IsBlank(taskName)) {
    engine::Log::Error("taskName is null or empty!!");
    return;
  }
  LogEvent("task_quest_log", {P("targetLevel", targetLevel), P("taskName", taskName),
                              P("taskPriority", int64_t(taskPriority)), P("status", ToName(status)),
                              P("duration", int64_t(duration)), P("group", group), P("subGroup", subGroup),
                              P("userType", userType)});
}

void VeskAnalytics::TaskQuestLog(const std::string& targetLevel, const std::string& taskName, int taskPriority,
                                 TaskQuestStatus status, const std::string& group, const std::string& userType,
                                 const std::string& subGroup) {
  // Checked here as well as in the overload below, because the trackers are touched first and must
  // not be given a blank task name.
  if (IsBlank(taskName)) {
    engine::Log::Error("taskName is null or empty!!");
    return;
  }
  int duration = 0;
  switch (status) {
    case TaskQuestStatus::start:
      VeskTaskQuestDuration::StartTask(taskName);
      break;
    case TaskQuestStatus::candone:
      // Being ready to finish doesn't end the task: its timing is left in place so that the later
      // done event can still read it.
      duration = VeskTaskQuestDuration::GetTaskDuration(taskName);
      break;
    case TaskQuestStatus::done:
      // The duration has to be read before the task is removed, or there would be nothing left to
      // measure.
      duration = VeskTaskQuestDuration::GetTaskDuration(taskName);
      VeskTaskQuestDuration::RemoveTask(taskName);
      break;
  }
  // A status outside the enum matches no case, leaves the trackers alone and is logged with a
  // duration of 0.
  TaskQuestLog(targetLevel, taskName, taskPriority, status, duration, group, userType, subGroup);
}

void VeskAnalytics::AdImpressionLog(const std::string& targetLevel, const std::string& adPlatform,
                                    const std::string& adSource, const std::string& adType, double value,
                                    const std::string& group, const std::string& userType,
                                    const std::string& subGroup) {
  // The game's callback gets just the level and the ad type, and runs whether or not a client
  // exists.
  if (OnAdimpressionLog) OnAdimpressionLog(targetLevel, adType);
  // The value is built with Parameter directly to stay a double. Through P, a revenue of 0.02
  // would turn into 0.
  LogEvent("ad_impression_log", {P("targetLevel", targetLevel), P("adPlatform", adPlatform), P("adSource", adSource),
                                 P("adType", adType), Parameter("value", value), P("group", group),
                                 P("subGroup", subGroup), P("userType", userType)});
}

void VeskAnalytics::AdImpressionLog(const std::string& targetLevel, AdPlatform adPlatform,
                                    const std::string& adSource, const std::string& adType, double value,
                                    const std::string& group, const std::string& userType,
                                    const std::string& subGroup) {
  // The platform is logged by its enum name, so renaming an entry in ToName changes the values
  // that reach the log.
  AdImpressionLog(targetLevel, ToName(adPlatform), adSource, adType, value, group, userType, subGroup);
}

void VeskAnalytics::AdsLog(const std::string& targetLevel, AdType adType, const std::string& adWhere,
                           const std::string& group, const std::string& userType, AdActionType actionType,
                           const std::string& subGroup) {
  // The ad type is sent as a number. The int overload also takes types that the enum doesn't list.
  AdsLog(targetLevel, static_cast<int>(adType), adWhere, group, userType, actionType, subGroup);
}

void VeskAnalytics::AdsLog(const std::string& targetLevel, int adType, const std::string& adWhere,
                           const std::string& group, const std::string& userType, AdActionType actionType,
                           const std::string& subGroup) {
  LogEvent("ads_log", {P("targetLevel", targetLevel), P("adType", int64_t(adType)), P("adWhere", adWhere),
                       P("group", group), P("subGroup", subGroup), P("userType", userType),
                       P("actionType", int64_t(static_cast<int>(actionType)))});
}

void VeskAnalytics::ResourceLog(const std::string& targetLevel, FlowType flowType, const std::string& currency,
                                const std::string& source, const std::string& sourceDetail, int64_t amount,
                                const std::string& group, const std::string& userType, const std::string& subGroup) {
  // The flow direction is logged as its enum number, apart from the amount, which is passed on
  // unchanged with its sign and full 64 bits.
  LogEvent("resource_log", {P("targetLevel", targetLevel), P("flowType", int64_t(static_cast<int>(flowType))),
                            P("currency", currency), P("source", source), P("sourceDetail", sourceDetail),
                            P("amount", amount), P("group", group), P("subGroup", subGroup),
                            P("userType", userType)});
}

// Here subGroup comes before userType, while the level, quest, ad and resource logs take userType
// first. They are all strings, so a swapped pair compiles and ends up under the wrong names.
void VeskAnalytics::FunnelLog(const std::string& funnelName, int priority, const std::string& actionName,
                              const std::string& group, const std::string& subGroup, const std::string& userType) {
  LogEvent("funnel_log", {P("funnelName", funnelName), P("actionName", actionName),
                          P("priority", int64_t(priority)), P("group", group), P("subGroup", subGroup),
                          P("userType", userType)});
}

void VeskAnalytics::CounterLog(const std::vector<CounterItem>& counters, const std::string& counterType,
                               const std::string& group, const std::string& subGroup, const std::string& userType,
                               const std::string& mainLevel) {
  std::vector<std::pair<std::string, int64_t>> totals;  // first-appearance order
  for (const auto& c : counters) {
    // Counters with the same name are added up, so each name appears once. Coins 5, gems 2, coins
    // 3 become coins 8, gems 2, in order of first appearance. The search is linear, which suits
    // short lists.
    auto it = std::find_if(totals.begin(), totals.end(), [&](const auto& t) { return t.first == c.paramterName; });
    if (it == totals.end()) totals.emplace_back(c.paramterName, c.value);
    else it->second += c.value;
  }
  std::vector<Parameter> params{P("counterType", counterType), P("group", group), P("subGroup", subGroup),
                                P("userType", userType), P("mainLevel", mainLevel)};
  // Each total becomes a parameter named after its counter. One with an empty name is summed too,
  // but LogEvent then skips it with an error.
  for (const auto& [name, total] : totals) params.emplace_back(name, total);
  LogEvent("counter_log", params);
}

void VeskAnalytics::TimePlayRealTimeLog(float timePlay) {
  // Fractions are cut off, so 59.9 is logged as 59. Anything below one second, such as 0.8,
  // becomes 0 and isn't sent, and neither are negative times.
  auto seconds = static_cast<int64_t>(std::trunc(timePlay));
  if (seconds <= 0) return;
  engine::Log::Info("TimePlayRealTimeLog: " + std::to_string(seconds));
  LogEvent("time_play_realtime_log", {P("duration", seconds)});
}

void VeskAnalytics::LogUserData(const std::string& label, const std::string& jsonContent) {
  // Only a truly empty label is refused; one made of spaces passes, unlike a blank event or task
  // name.
  if (label.empty()) {
    engine::Log::Error("the label is Null or Empty");
    return;
  }
  if (jsonContent.empty()) {
    engine::Log::Error("the jsonContent is Null or Empty");
    return;
  }
  // The content is sent as plain text and isn't parsed, so malformed JSON goes out as it stands.
  LogEvent("user_data_log", {P("label", label), P("content", jsonContent)});
}
