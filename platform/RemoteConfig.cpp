/*
 * Passes configuration through two maps: a fetch replaces fetched_, and an activation copies it to
 * active_, the map GetString reads. Fetched values therefore stay invisible until ActivateAsync
 * has completed. The maps and the scripting fields are static, so they outlast a world until Reset
 * clears them.
 */
#include "platform/RemoteConfig.h"

#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace platform {

namespace {

std::map<std::string, std::string> ReadServerFile() {
  std::map<std::string, std::string> out;
  if (!engine::World::HasCurrent()) return out;
  auto text = engine::Files::Read(engine::Files::Join(engine::Paths::PersistentDataPath(), RemoteConfig::kFileName));
  if (!text) return out;
  // With exceptions off, malformed text gives a discarded value, which the object test below
  // rejects too.
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    engine::Log::Warning("remote config: remote_config.json is not a JSON object; no remote values");
    return out;
  }
  // Text is stored without its quotes, other values as their JSON form: 5 becomes "5" and true
  // becomes "true".
  for (auto& [key, value] : j.items()) out[key] = value.is_string() ? value.get<std::string>() : value.dump();
  return out;
}

}  // namespace

void RemoteConfig::FetchAsync(double /*cacheAgeSeconds*/, FetchDone done) {
  engine::Log::Info("remote config: fetch (local stand-in)");
  if (fetchDelaySeconds < 0) return;
  bool ok = !fetchFails;
  std::string error = ok ? "" : "fetch failed (scripted)";
  // Success is decided at the call, but the values are read when this runs. A failed fetch keeps
  // the earlier fetched_.
  auto finish = [done, ok, error] {
    if (ok) fetched_ = serverValues ? *serverValues : ReadServerFile();
    if (done) done(ok, error);
  };
  if (fetchDelaySeconds == 0) {
    finish();
    return;
  }
  engine::World::Current().DelayCall(fetchDelaySeconds, finish, /*unscaled=*/true);
}

void RemoteConfig::ActivateAsync(std::function<void()> done) {
  if (activateDelaySeconds < 0) return;
  auto finish = [done] {
    active_ = fetched_;
    // Counts up even when the values are the same as before.
    ++activeVersion_;
    if (done) done();
  };
  if (activateDelaySeconds == 0 || !engine::World::HasCurrent()) {
    finish();
    return;
  }
  engine::World::Current().DelayCall(activateDelaySeconds, finish, /*unscaled=*/true);
}

std::string RemoteConfig::GetString(const std::string& key) {
  auto it = active_.find(key);
  return it == active_.end() ? std::string() : it->second;
}

std::map<std::string, std::string> RemoteConfig::ActiveValues() { return active_; }

void RemoteConfig::Reset() {
  fetched_.clear();
  active_.clear();
  activeVersion_ = 0;
  serverValues.reset();
  fetchDelaySeconds = 0;
  activateDelaySeconds = 0;
  fetchFails = false;
}

bool RemoteConfig::CheckDependencies() { return true; }

}  // namespace platform
