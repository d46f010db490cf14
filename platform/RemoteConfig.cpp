#include "platform/RemoteConfig.h"

#include "engine/Log.h"

namespace platform {

void RemoteConfig::FetchAsync(double /*cacheAgeSeconds*/, FetchDone done) {
  engine::Log::Info("remote config: fetch (local stand-in, no remote values)");
  if (done) done(true, "");
}

void RemoteConfig::ActivateAsync(std::function<void()> done) {
  if (done) done();
}

std::string RemoteConfig::GetString(const std::string& /*key*/) { return {}; }

bool RemoteConfig::CheckDependencies() { return true; }

}  // namespace platform
