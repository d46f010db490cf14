/*
 * Measures a steady tick over many updating objects and a complete start up to the first tick. The
 * first keeps one world for the whole run, while the second builds and destroys a world in each
 * iteration, so teardown counts in its time. Both step a manual clock by 1/60 s before each tick.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/App.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace {

struct Spinner : engine::Component {
  float angle = 0;
  // The angle grows by 90 per second, so a delta of 1/60 s adds 1.5.
  void Update() override { angle += static_cast<float>(engine::Time::deltaTime()) * 90.f; }
};

std::string TempDir() {
  std::string t = (std::filesystem::temp_directory_path() / "plumvale-bench-XXXXXX").string();
  if (!mkdtemp(t.data())) return "/tmp";
  return t;
}

// One frame of 2,000 active objects, each with an Update component.
void BM_FrameOf2000Objects(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  auto clock = std::make_unique<engine::ManualClock>();
  auto* c = clock.get();
  engine::World world({TempDir(), PLUMVALE_DATA_DIR, true}, std::move(clock),
                      std::make_unique<engine::ManualWallClock>(0, 0));
  for (int i = 0; i < 2000; ++i) world.CreateObject("o" + std::to_string(i))->AddComponent<Spinner>();
  // One tick runs untimed, which keeps the new objects' first-frame work out of the measured
  // frames.
  c->Advance(1.0 / 60);
  world.Tick();
  for (auto _ : state) {
    c->Advance(1.0 / 60);
    world.Tick();
  }
}
BENCHMARK(BM_FrameOf2000Objects)->Unit(benchmark::kMicrosecond);

// Headless start-up: world, catalogue, boot scene, first frame.
void BM_HeadlessStartupToFirstFrame(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  // Made once outside the loop, so creating it is not timed and each start reuses the same folder.
  std::string dir = TempDir();
  for (auto _ : state) {
    auto clock = std::make_unique<engine::ManualClock>();
    auto* c = clock.get();
    engine::World world({dir, PLUMVALE_DATA_DIR, true}, std::move(clock),
                        std::make_unique<engine::ManualWallClock>(0, 0));
    RegisterGameContent(world);
    world.LoadSceneNow(kBootSceneName, engine::LoadSceneMode::Single);
    c->Advance(1.0 / 60);
    world.Tick();
  }
}
BENCHMARK(BM_HeadlessStartupToFirstFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
