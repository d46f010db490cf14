#include "platform/RemoteConfig.h"

#include "engine/Log.h"
#include "engine/World.h"

namespace platform {

void RemoteConfig::FetchAsync(double /*cacheAgeSeconds*/, FetchDone done) {
  engine::Log::Info("remote config: fetch (local stand-in, no remote values)");
  if (!done || fetchDelaySeconds < 0) return;
  bool ok = !fetchFails;
  std::string error = ok ? "" : "fetch failed (scripted)";
  if (fetchDelaySeconds == 0) {
    done(ok, error);
    return;
  }
  engine::World::Current().DelayCall(fetchDelaySeconds, [done, ok, error] { done(ok, error); }, /*unscaled=*/true);
}

void RemoteConfig::ActivateAsync(std::function<void()> done) {
  if (done) done();
}

std::string RemoteConfig::GetString(const std::string& /*key*/) { return {}; }

bool RemoteConfig::CheckDependencies() { return true; }

}  // namespace platform
