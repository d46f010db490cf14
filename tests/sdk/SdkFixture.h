#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/web/Web.h"
#include "sdk/Constants.h"
#include "sdk/DomainHelper.h"
#include "sdk/VeskCore.h"
#include "sdk/VeskDuration.h"
#include "sdk/VeskServices.h"
#include "sdk/VeskMsgPack.h"
#include "sdk/VeskSettings.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/HostsGuard.h"
#include "tests/support/LoopbackBackend.h"

// Every log line written while it lives.
struct LogCapture {
  struct Line {
    engine::LogLevel level;
    std::string text;
  };
  std::vector<Line> lines;
  int id = 0;
  LogCapture() {
    id = engine::Log::AddListener([this](engine::LogLevel l, const std::string& m) { lines.push_back({l, m}); });
  }
  ~LogCapture() { engine::Log::RemoveListener(id); }
  int Count(const std::string& part, std::optional<engine::LogLevel> level = std::nullopt) const {
    int n = 0;
    for (auto& l : lines)
      if (l.text.find(part) != std::string::npos && (!level || l.level == *level)) ++n;
    return n;
  }
  bool Any(const std::string& part) const { return Count(part) > 0; }
};

// A headless world with every Vesk host pointed at a loopback backend.
class SdkTest : public HeadlessTest {
 protected:
  HostsGuard hosts;  // first made, last undone: after TearDown and the backend
  LoopbackBackend backend;
  LogCapture logs;
  std::string appId = "5f2c9a7e41b3d8066ae1c4f9";

  void SetUp() override {
    VeskClient::ClearEventHandlers();
    Constants::ResetDefaults();
    ResetDurationTrackers();
    VeskUser::ResetParking();
    DomainHelper::LoadBuiltIn();
    PointHostsAt(backend.Origin());
    VeskClient::geoLookupUrl = backend.Origin() + "/geo";
    VeskBackendReplies::ServeDefaults(backend);
  }
  void TearDown() override {
    VeskClient::ClearEventHandlers();
    Constants::ResetDefaults();
    VeskInitialization::UseSettings(std::nullopt);
  }

  static void PointHostsAt(const std::string& origin) {
    DomainConfig d{origin, origin, origin, origin, origin, origin, origin};
    DomainHelper::SetDomain(d);
    DomainHelper::domainVeskConfig = origin;
    DomainHelper::SetDomain(Environment::Production);
  }

  // A real core on "VeskObject", as the start-up glue makes it.
  VeskCore* MakeCore() {
    auto* go = world().CreateObject("VeskObject");
    auto* core = go->AddComponent<VeskCore>();
    core->SetAppId(appId);
    return core;
  }
  // A core that holds a session token (logged in through the loopback login). The login's own
  // last request (the version report) has arrived too, so it is not taken for a test's request.
  VeskCore* LoggedInCore() {
    engine::Prefs::SetString("CountryCode", "NL");
    auto* core = MakeCore();
    core->Init();
    EXPECT_TRUE(Pump([&] { return core->IsLoggedIn(); }));
    EXPECT_TRUE(PumpRequests("/api/app/setSDKVersion", 1)) << "the login's version report";
    backend.ClearRequests();
    return core;
  }

  engine::Web& web() { return engine::Web::Of(world()); }

  // Steps frames (1/60 s of the manual clocks each) until `done` holds or `realSeconds` pass.
  bool Pump(const std::function<bool()>& done, double realSeconds = 30) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(realSeconds * 1000));
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      hw.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Runs `seconds` of game time (60 frames a second), waiting for the loopback while a request is
  // out (at most 10 real seconds a frame).
  void RunSeconds(double seconds, const std::function<void()>& eachSecond = nullptr) {
    int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
      hw.Step();
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (web().InFlight() > 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        web().Drain();
      }
      if (eachSecond && (i + 1) % 60 == 0) eachSecond();
    }
  }
  // Steps until the backend has seen `n` requests to `path`.
  bool PumpRequests(const std::string& path, int n, double realSeconds = 30) {
    return Pump([&] { return backend.CountTo(path) >= n; }, realSeconds);
  }
};

// The outcome of one pipeline call.
template <class T>
struct Outcome {
  bool succeeded = false;
  bool failed = false;
  std::optional<T> value;
  int64_t code = 0;
  std::string message;
  bool Done() const { return succeeded || failed; }
  VeskClient::SuccessCallback<T> OnSuccess() {
    return [this](const std::optional<T>& v) {
      succeeded = true;
      value = v;
    };
  }
  VeskErrorCallback OnError() {
    return [this](int64_t c, const std::string& m) {
      failed = true;
      code = c;
      message = m;
    };
  }
};

// Makes the core hold `token` without a login round (pipeline tests).
class VeskClientTestAccess {
 public:
  static void SetToken(VeskClient& c, const std::string& token) { c.veskToken_ = token; }
};

// A core whose delivery runner is stopped after its first (empty) pass, so tests drive passes.
inline VeskCore* QuietCore(SdkTest* t, VeskCore* core, HeadlessWorld& hw) {
  (void)t;
  hw.Step();
  if (core->backgroundTaskRuner) core->backgroundTaskRuner->RequestStop();
  return core;
}
