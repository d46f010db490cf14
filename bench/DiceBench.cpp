/*
 * Times a throw of two dice on a board, split into the throw call itself and the frames that
 * replay it. Both benchmarks build a DiceWorld, whose clock moves only when Frame advances it by
 * 1/60 s ahead of the tick. Before a timed throw, and before a new throw in the replay loop, the
 * dice go back to their origin with the timer paused.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "liveops/dice/DiceController.h"

namespace {

// mkdtemp overwrites the X characters in place, so it needs the string's own writable buffer.
std::string DiceTempDir() {
  std::string t = (std::filesystem::temp_directory_path() / "plumvale-dice-bench-XXXXXX").string();
  if (!mkdtemp(t.data())) return "/tmp";
  return t;
}

struct DiceWorld {
  engine::ManualClock* clock = nullptr;
  std::unique_ptr<engine::World> world;
  DiceController* dice = nullptr;
  // The fixed seed makes the sequence of drawn forces repeat from run to run.
  std::mt19937 rng{7};
  DiceWorld() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    auto c = std::make_unique<engine::ManualClock>();
    // The world takes ownership of the clock below, so this pointer is valid only while the world
    // lives.
    clock = c.get();
    world = std::make_unique<engine::World>(engine::WorldConfig{DiceTempDir(), PLUMVALE_DATA_DIR, true}, std::move(c),
                                            std::make_unique<engine::ManualWallClock>(0, 0));
    dice = DiceController::Build(world->CreateObject("Board"));
    dice->dice2Roller->random = &rng;
    dice->dice2Roller->gameObject()->SetActive(true);
    Frame();
  }
  void Frame() {
    clock->Advance(1.0 / 60);
    world->Tick();
  }
};

// One throw of the pair, pre-simulated until both dice sleep (frame budget: 16.67 ms).
void BM_DicePairPreSimulation(benchmark::State& state) {
  DiceWorld w;
  auto* two = w.dice->dice2Roller.Get();
  std::uniform_real_distribution<float> force(8.5f, 12);
  long steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    two->forceAmount = force(w.rng);
    for (int i = 0; i < 2; ++i) two->rigids[i]->SetPose(two->originPos[i], {});
    state.ResumeTiming();
    two->Throw({6, 2});
    steps += two->paths[0].Count();
  }
  state.counters["samples"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DicePairPreSimulation)->Unit(benchmark::kMillisecond)->Repetitions(5);

// One frame of the board while the pair's throw replays.
void BM_DiceReplayFrame(benchmark::State& state) {
  DiceWorld w;
  auto* two = w.dice->dice2Roller.Get();
  two->forceAmount = 10;
  two->Throw({3, 4});
  for (auto _ : state) {
    // A finished replay is restarted off the timer, so the figure holds replay frames and not the
    // cost of Throw.
    if (!two->isReplaying) {
      state.PauseTiming();
      for (int i = 0; i < 2; ++i) two->rigids[i]->SetPose(two->originPos[i], {});
      two->Throw({3, 4});
      state.ResumeTiming();
    }
    w.Frame();
  }
}
BENCHMARK(BM_DiceReplayFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
