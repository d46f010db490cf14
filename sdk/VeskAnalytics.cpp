#include "sdk/VeskAnalytics.h"

#include <cmath>

#include "engine/Log.h"
#include "sdk/VeskClient.h"

namespace {
bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }
}  // namespace

void VeskAnalytics::LogEvent(const std::string& eventName, const std::vector<Parameter>& parameters) {
  auto* client = VeskClient::GetInstance();
  if (!client) return;
  if (IsBlank(eventName)) {
    engine::Log::Error("eventName is null or empty!!");
    return;
  }
  EventItem item(eventName);
  item.AddParameter(Parameter("utcTime", static_cast<int64_t>(client->GetServerUtcTicks())));
  item.AddParameter(Parameter("sdkVersion", VeskClient::GetVeskSDKVersion()));
  item.AddParameter(Parameter("installChannel", client->GetInstallChannel()));
  for (const auto& p : parameters) {
    if (p.name.empty()) {
      engine::Log::Error("Parameter name is null or empty!!");
      continue;
    }
    item.AddParameter(p);
  }
  client->AddLogRequestToQueue(std::move(item));
}

void VeskAnalytics::TimePlayRealTimeLog(float timePlay) {
  auto seconds = static_cast<int64_t>(std::trunc(timePlay));
  if (seconds <= 0) return;
  engine::Log::Info("TimePlayRealTimeLog: " + std::to_string(seconds));
  LogEvent("time_play_realtime_log", {Parameter("duration", seconds)});
}
