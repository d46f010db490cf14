#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/web/Web.h"
#include "sdk/Constants.h"
#include "sdk/DomainHelper.h"
#include "sdk/VeskAnalytics.h"
#include "sdk/VeskCore.h"

// Gives the bench a session token without a login round.
class VeskClientTestAccess {
 public:
  static void SetToken(VeskClient& c, const std::string& token) { c.veskToken_ = token; }
};

namespace {

// A local event-batch endpoint that takes every page.
struct BatchSink {
  httplib::Server server;
  std::thread thread;
  std::atomic<int> pages{0};
  int port = 0;
  BatchSink() {
    server.Post(".*", [this](const httplib::Request&, httplib::Response& res) {
      ++pages;
      res.status = 200;
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~BatchSink() {
    server.stop();
    thread.join();
  }
  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port); }
};

// A headless world with a core that holds a token; its runner is stopped so the bench drives passes.
struct SdkWorld {
  std::string dir;
  engine::ManualClock* clock = nullptr;
  engine::ManualWallClock* wall = nullptr;
  std::unique_ptr<engine::World> world;
  VeskCore* core = nullptr;

  explicit SdkWorld(const std::string& origin) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    std::string t = (std::filesystem::temp_directory_path() / "plumvale-sdkbench-XXXXXX").string();
    dir = mkdtemp(t.data()) ? t : "/tmp";
    auto c = std::make_unique<engine::ManualClock>();
    auto w = std::make_unique<engine::ManualWallClock>(engine::DateTime{2026, 6, 15, 12, 0, 0, 0}.ToSeconds(), 0);
    clock = c.get();
    wall = w.get();
    world = std::make_unique<engine::World>(engine::WorldConfig{dir, PLUMVALE_DATA_DIR, true}, std::move(c), std::move(w));
    Constants::ResetDefaults();
    DomainHelper::LoadBuiltIn();
    DomainConfig d{origin, origin, origin, origin, origin, origin, origin};
    DomainHelper::SetDomain(d);
    DomainHelper::SetDomain(Environment::Production);
    core = world->CreateObject("VeskObject")->AddComponent<VeskCore>();
    core->SetAppId("5f2c9a7e41b3d8066ae1c4f9");
    Step();
    if (core->backgroundTaskRuner) core->backgroundTaskRuner->RequestStop();
    VeskClientTestAccess::SetToken(*core, "bench-token");
  }
  ~SdkWorld() {
    world.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Step() {
    clock->Advance(1.0 / 60.0);
    wall->Advance(1.0 / 60.0);
    world->Tick();
  }
};

// One LogEvent call on the main thread (three stamped parameters plus two of the caller's).
void BM_LogEventMainThread(benchmark::State& state) {
  SdkWorld w("http://127.0.0.1:1");
  std::vector<Parameter> params{Parameter("level", 12), Parameter("where", "Ad_Gem")};
  int n = 0;
  for (auto _ : state) {
    VeskAnalytics::LogEvent("ads_show", params);
    if (++n == 10000) {
      state.PauseTiming();
      while (w.core->requestQueue.TryDequeue()) {
      }
      n = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogEventMainThread);

// Events per second from the queue to a loopback backend: 1,000 events a round, pages of the
// configured batch size (10), each page written to its spill file before the send.
void BM_EventsThroughTheQueueToLoopback(benchmark::State& state) {
  BatchSink sink;
  SdkWorld w(sink.Origin());
  const int kEvents = 1000;
  std::vector<Parameter> params{Parameter("level", 12), Parameter("where", "Ad_Gem")};
  for (auto _ : state) {
    for (int i = 0; i < kEvents; ++i) VeskAnalytics::LogEvent("ads_show", params);
    bool done = false;
    w.core->DoWorkBackgroundAsync([&] { done = true; });
    while (!done) {
      engine::Web::Of(*w.world).Drain();
      if (!done) std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
  state.counters["pages"] = sink.pages.load();
}
BENCHMARK(BM_EventsThroughTheQueueToLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
