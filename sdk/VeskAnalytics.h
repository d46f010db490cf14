#pragma once
#include <string>
#include <vector>

#include "sdk/VeskRecords.h"

// The SDK's analytics front: builds events and queues them for the delivery runner.
struct VeskAnalytics {
  // Stamps the three common parameters and queues the event; rejected input is logged and dropped.
  static void LogEvent(const std::string& eventName, const std::vector<Parameter>& parameters);
  static void TimePlayRealTimeLog(float timePlay);
};
