/*
 * Gives game code static calls for reporting levels, tasks, ads, resources, funnels, counters,
 * play time and user data, so no object has to be held. The specific logs are meant to end in
 * LogEvent, the one declared path into the queue. Level and task logs come in pairs: one overload
 * takes a duration from the caller, the other measures it between statuses. Two static hooks let
 * other code listen to level and ad impression logs.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sdk/VeskRecords.h"

enum class LevelTrackingStatus { start = 0, win = 1, lose = 2, quit = 3 };
enum class TaskQuestStatus { start = 0, candone = 1, done = 2 };
// The numbers are spelled out because AdsLog also has an int overload: a caller holding 2 passes
// the same number as videoReward. Keep them when adding or reordering names.
enum class AdType {
  interstitial = 1, videoReward = 2, banner = 3, interstitialReward = 4, native = 5, appOpenAd = 6,
  collapsibleBanner = 7, MREC = 8, offerWall = 9, banner300x250 = 10
};
enum class AdActionType { start = 0, show = 1, click = 2, view = 3, end = 4 };
enum class FlowType { earn = 1, spend = 2 };
enum class AdPlatform { Ironsource = 1, Applovin = 2, GoogleMobileAds = 3 };

std::string ToName(LevelTrackingStatus v);
std::string ToName(TaskQuestStatus v);
std::string ToName(AdPlatform v);

// Input of CounterLog.
struct CounterItem {
  std::string paramterName;
  int64_t value = 0;
  CounterItem(std::string name, int64_t v) : paramterName(std::move(name)), value(v) {}
};

// The SDK's analytics front: each log builds one event and queues it for the delivery runner.
struct VeskAnalytics {
  // One slot shared by the whole process: assigning replaces the former listener. Calling an empty
  // std::function throws, so test it first.
  static inline std::function<void(const std::string&, LevelTrackingStatus)> OnMainLevelLog;
  static inline std::function<void(const std::string&, const std::string&)> OnAdimpressionLog;

  // Stamps the three common parameters and queues the event; rejected input is logged and dropped.
  static void LogEvent(const std::string& eventName, const std::vector<Parameter>& parameters);

  // The int after the status selects this overload: a third argument of 30 is a duration, while
  // "A" is taken as the group of the timed overload below.
  static void LevelLog(const std::string& currentLevel, LevelTrackingStatus levelStatus, int duration,
                       const std::string& group = "", const std::string& userType = "",
                       const std::string& subGroup = "");
  // Times the level: start starts it (duration 0), any other status ends it.
  static void LevelLog(const std::string& currentLevel, LevelTrackingStatus levelStatus,
                       const std::string& group = "", const std::string& userType = "",
                       const std::string& subGroup = "");
  // As with LevelLog, an int after the status means the caller has measured the time; a string
  // there selects the timed form.
  static void TaskQuestLog(const std::string& targetLevel, const std::string& taskName, int taskPriority,
                           TaskQuestStatus status, int duration, const std::string& group = "",
                           const std::string& userType = "", const std::string& subGroup = "");
  // Times the task: start (re)starts it, candone reads it, done reads and drops it.
  static void TaskQuestLog(const std::string& targetLevel, const std::string& taskName, int taskPriority,
                           TaskQuestStatus status, const std::string& group = "", const std::string& userType = "",
                           const std::string& subGroup = "");
  static void AdImpressionLog(const std::string& targetLevel, const std::string& adPlatform,
                              const std::string& adSource, const std::string& adType, double value,
                              const std::string& group = "", const std::string& userType = "",
                              const std::string& subGroup = "");
  static void AdImpressionLog(const std::string& targetLevel, AdPlatform adPlatform, const std::string& adSource,
                              const std::string& adType, double value, const std::string& group = "",
                              const std::string& userType = "", const std::string& subGroup = "");
  // actionType stands before subGroup, so a caller who wants to give a subGroup has to write out
  // the action too.
  static void AdsLog(const std::string& targetLevel, AdType adType, const std::string& adWhere,
                     const std::string& group = "", const std::string& userType = "",
                     AdActionType actionType = AdActionType::view, const std::string& subGroup = "");
  static void AdsLog(const std::string& targetLevel, int adType, const std::string& adWhere,
                     const std::string& group = "", const std::string& userType = "",
                     AdActionType actionType = AdActionType::view, const std::string& subGroup = "");
  static void ResourceLog(const std::string& targetLevel, FlowType flowType, const std::string& currency,
                          const std::string& source, const std::string& sourceDetail, int64_t amount,
                          const std::string& group = "", const std::string& userType = "",
                          const std::string& subGroup = "");
  // Here subGroup comes before userType, the reverse of the level, task, ad and resource logs. All
  // three are strings, so a swapped pair still compiles.
  static void FunnelLog(const std::string& funnelName, int priority, const std::string& actionName,
                        const std::string& group = "", const std::string& subGroup = "",
                        const std::string& userType = "");
  // Takes several counters under one counterType; the optional strings follow FunnelLog's order,
  // with mainLevel last.
  static void CounterLog(const std::vector<CounterItem>& counters, const std::string& counterType,
                         const std::string& group = "", const std::string& subGroup = "",
                         const std::string& userType = "", const std::string& mainLevel = "");
  // timePlay is the time gathered since the previous report, not a running total:
  // VeskClient::FixedUpdate sets its sum to zero after each call.
  static void TimePlayRealTimeLog(float timePlay);
  static void LogUserData(const std::string& label, const std::string& jsonContent);
};
