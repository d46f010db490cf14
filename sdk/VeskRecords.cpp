/*
 * Fills the records whose starting values come from outside: device facts and time for a login,
 * Constants for a login reply, JSON text for the configuration. The LoginInfo constructors build
 * on each other, each delegating first and then overwriting fields, so the order of assignments
 * decides the final value. Without a current engine world the facts the engine supplies stay empty
 * and the time counts as Unix second 0.
 */
#include "sdk/VeskRecords.h"

#include <unistd.h>

#include <charconv>
#include <stdexcept>
#include <thread>

#include "engine/Clock.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "sdk/Constants.h"

namespace {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n\v\f");
  // A text of only blanks has no character to keep. For two spaces, app and a newline, a = 2 and b
  // = 4 give a length of 3.
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n\v\f");
  return s.substr(a, b - a + 1);
}

int64_t NowTicks() {
  double unix = engine::World::HasCurrent() ? engine::Wall::UnixNow() : 0.0;
  return UnixSecondsToTicks(unix);
}

std::string PackageName() { return engine::World::HasCurrent() ? engine::Settings::GetString("package_id") : ""; }

}  // namespace

LoginInfo::LoginInfo() : loginDate(NowTicks()) {}

LoginInfo::LoginInfo(const std::string& id) : LoginInfo() {
  appId = Trim(id);
  if (engine::World::HasCurrent()) {
    deviceId = engine::Device::UniqueIdentifier();
    version = engine::Device::AppVersion();
    deviceName = engine::Device::Model();
    deviceModel = engine::Device::Model();
  }
  deviceType = "Desktop";
  operatingSystemFamily = "Linux";
  processorType = "";
  processorCount = static_cast<int32_t>(std::thread::hardware_concurrency());
  long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
  // sysconf gives -1 for an unknown value, which leaves the size 0. 4194304 pages of 4096 bytes
  // give 16384 MiB.
  if (pages > 0 && pageSize > 0)
    systemMemorySize = static_cast<int32_t>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
  os = 1;
  pkName = PackageName();
}

LoginInfo::LoginInfo(const std::string& id, int32_t osValue) : LoginInfo(id) {
  os = osValue;
  if (engine::World::HasCurrent()) version = engine::Device::AppVersion();
  // An os of 3 clears the name the delegated constructor may already have set.
  pkName = os == 3 ? "" : PackageName();
}

LoginResponse::LoginResponse()
    : logBatchSize(Constants::LogBatchSize()),
      delayTimeSendScore(Constants::DelayTimeSendScore()),
      delaySendTimePlay(Constants::DelaySendTimePlay()) {}

ConfigResponse ConfigResponse::FromJson(const std::string& text) {
  auto j = engine::OrderedJson::parse(text);  // throws on bad text
  if (!j.is_object()) throw std::runtime_error("the configuration reply is not a JSON object");
  ConfigResponse r;
  if (auto it = j.find("environment"); it != j.end() && it->is_number_integer())
    r.environment = static_cast<Environment>(it->get<int>());
  if (auto it = j.find("data"); it != j.end() && it->is_string()) r.data = it->get<std::string>();
  if (auto it = j.find("enableLogError"); it != j.end() && it->is_boolean()) r.enableLogError = it->get<bool>();
  if (auto it = j.find("domains"); it != j.end() && it->is_object()) {
    auto d = std::make_shared<DomainConfig>();
    engine::JsonUtility::FromJsonValue(*it, *d);
    r.domains = d;
  } else if (it != j.end() && it->is_null()) {
    // An explicit null removes the record, while a missing or otherwise typed key keeps the
    // default DomainConfig.
    r.domains = nullptr;
  }
  return r;
}

Parameter::Parameter(std::string n, double v) : name(std::move(n)) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back the same
  // to_chars writes no terminating zero, so r.ptr marks the end; 2.50 gives 2.5.
  value.assign(buf, r.ptr);
}
