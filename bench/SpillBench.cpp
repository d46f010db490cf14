// Unsent event pages written at one instant (the wall clock standing still): each page takes a
// file name of its own. Goal: linear, 4,000 pages in under 50 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "sdk/EventFileServices.h"

namespace {

void BM_SpillPagesAtOneInstant(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  const int n = static_cast<int>(state.range(0));
  std::vector<EventItem> page(10, EventItem("level_start", {Parameter("level", "3")}));
  double ms = 0;
  for (auto _ : state) {
    // Making and deleting the folder and world is not timed. Each round has a fresh folder, so
    // files of an earlier round cannot enter the count below.
    state.PauseTiming();
    std::string t = (std::filesystem::temp_directory_path() / "plumvale-spillbench-XXXXXX").string();
    if (!mkdtemp(t.data())) {
      state.SkipWithError("no temp folder");
      return;
    }
    {
      // This block ends the world before its folder is deleted.
      engine::World world({t, PLUMVALE_DATA_DIR, true}, std::make_unique<engine::ManualClock>(),
                          std::make_unique<engine::ManualWallClock>(1781524800.25, 0));
      state.ResumeTiming();
      // A second stopwatch gives the wall time for the counters, next to the library's own
      // figures.
      auto t0 = std::chrono::steady_clock::now();
      for (int i = 0; i < n; ++i)
        if (WriteFileService::WritePage(t, page).empty()) state.SkipWithError("a page was not written");
      ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      state.PauseTiming();
      size_t files = 0;
      // Two pages sharing a name would leave fewer than n files, which the check below turns into
      // an error.
      for (auto& e : std::filesystem::directory_iterator(WriteFileService::SpillRoot(t) + "/EventData")) files += e.is_regular_file();
      if (static_cast<int>(files) != n) state.SkipWithError("pages share a file");
    }
    std::error_code ec;
    std::filesystem::remove_all(t, ec);
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
  // The goal grows in step with n: 500 pages get 6.25 ms. each is the mean per round, and x_goal
  // above 1 means slower than the goal.
  const double goal = 50.0 * n / 4000, each = ms / static_cast<double>(state.iterations());
  state.counters["wall_ms"] = each;
  state.counters["goal_ms"] = goal;
  state.counters["x_goal"] = each / goal;
}
BENCHMARK(BM_SpillPagesAtOneInstant)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Iterations(3)
    ->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
