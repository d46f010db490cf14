// Loads that grow with what a save or a preference holds: they must stay linear.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "board/BoardTemplates.h"
#include "board/GamePlayController.h"
#include "board/MergeScene.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/SmartPool.h"
#include "sdk/VeskDuration.h"

namespace {

std::string TempDir() {
  std::string t = (std::filesystem::temp_directory_path() / "plumvale-loadbench-XXXXXX").string();
  if (!mkdtemp(t.data())) return "/tmp";
  return t;
}

// Hands back the world and, through the out parameter, a pointer to the clock that world owns. The
// pointer dangles once the world is destroyed.
std::unique_ptr<engine::World> MakeWorld(engine::ManualClock** clock) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  auto c = std::make_unique<engine::ManualClock>();
  *clock = c.get();
  return std::make_unique<engine::World>(engine::WorldConfig{TempDir(), PLUMVALE_DATA_DIR, true}, std::move(c),
                                         std::make_unique<engine::ManualWallClock>(1781524800, 0));
}

// Start-up read of a duration tracker whose saved preference holds `range(0)` keys.
void BM_LoadDurationPreference(benchmark::State& state) {
  engine::ManualClock* clock = nullptr;
  auto world = MakeWorld(&clock);
  const int n = static_cast<int>(state.range(0));
  std::string text = "{";
  // Builds a flat JSON object with a comma before each key but the first: n = 2 gives
  // {"task_0":0,"task_1":1}. Values wrap at 997, so task_1000 holds 3, while the keys stay
  // distinct, which the size check below relies on.
  for (int i = 0; i < n; ++i) text += (i ? ",\"task_" : "\"task_") + std::to_string(i) + "\":" + std::to_string(i % 997);
  text += "}";
  engine::Prefs::SetString("bench_duration", text);
  for (auto _ : state) {
    // A fresh tracker in each iteration starts without the keys of the previous load, so the full
    // text is read each time.
    VeskDuration tracker("bench_duration", VeskDurationMode::MultipleKey);
    tracker.LoadDataFromCache();
    if (static_cast<int>(tracker.keys.size()) != n) state.SkipWithError("keys lost");
    benchmark::DoNotOptimize(tracker.duration.size());
  }
  state.SetComplexityN(n);
}
// Sizes grow tenfold, so a linear load should take about ten times longer at each step; Complexity
// fits the curve from the n set above.
BENCHMARK(BM_LoadDurationPreference)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)
    ->Complexity();

// Opening the merge scene on a save whose board list holds `range(0)` records (most of them on
// taken cells, so they move to the reward queue).
void BM_OpenBoardOfManyRecords(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // World, services and records are prepared off the timer; only the scene load and the frames
    // until the board is ready are measured.
    state.PauseTiming();
    engine::ManualClock* clock = nullptr;
    auto world = MakeWorld(&clock);
    auto frame = [&] {
      clock->Advance(1.0 / 60);
      world->Tick();
    };
    BoardTemplates::Register(world->GetCatalogue());
    MergeScene::Register(world->GetCatalogue());
    auto* services = world->CreateObject("Services");
    auto* dc = services->AddComponent<DataController>();
    services->AddComponent<GlobalTimer>();
    world->CreateObject("Pool")->AddComponent<SmartPool>();
    world->DontDestroyOnLoad(services);
    frame();
    dc->ResetData();
    dc->gameData->Level = 8;
    IngameItemList items;
    items.reserve(n);
    // Cells repeat every 63 records: records 0 to 62 cover each cell once, and record 63 lands on
    // cell 0 again.
    for (int i = 0; i < n; ++i)
      items.push_back(std::make_shared<IngameItemData>(i % 2 ? "101_1_1" : "102_1_2", Point(i % 63)));
    dc->gameData->IIDOnBoard = std::move(items);
    // The queue starts empty so that its final size counts only the records moved by this load.
    dc->gameData->ListItemInQueue.clear();
    state.ResumeTiming();
    world->LoadSceneNow(MergeScene::kName, engine::LoadSceneMode::Additive);
    // Stops at the first frame with an initialised board, or after 120 frames, which is two
    // seconds of game time. The instance is tested first because it may still be null.
    for (int i = 0; i < 120 && !(GamePlayController::instance && GamePlayController::instance->isInit); ++i) frame();
    state.PauseTiming();
    // One record stays on each of the 63 cells and the rest must be queued, so n = 1000 expects
    // 937. The check needs n to be at least 63, as a smaller n would expect a negative size.
    if (!GamePlayController::instance || !GamePlayController::instance->isInit) state.SkipWithError("not built");
    else if (static_cast<int>(dc->gameData->ListItemInQueue.size()) != n - 63) state.SkipWithError("queue wrong");
    // Destroying the world while paused keeps the release of up to 100000 records out of the
    // figure.
    world.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_OpenBoardOfManyRecords)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
