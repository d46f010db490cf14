/*
 * Measures the merge board in a headless world: the cost of an ordinary frame on a full board, and
 * the cost of scripted taps and merges with the frame that follows each. MergeWorld builds the
 * world and drives it with a hand-advanced clock, so game time depends on the Frame() calls and
 * not on the machine's speed, while the samples are taken from real clocks. Setup is kept outside
 * the benchmark's own timing, and medians are reported as counters.
 */
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "board/BoardTemplates.h"
#include "board/GamePlayController.h"
#include "board/ItemController.h"
#include "board/MergeScene.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "engine/ui/EventSystem.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/SmartPool.h"

namespace {

using Clock = std::chrono::steady_clock;

// mkdtemp replaces the six X characters in place, so the string it was given is also the result.
// Each world thus gets its own data folder, except when creation fails and "/tmp" is used.
std::string BenchDir() {
  std::string t = (std::filesystem::temp_directory_path() / "plumvale-boardbench-XXXXXX").string();
  if (!mkdtemp(t.data())) return "/tmp";
  return t;
}

// Counts the calling thread only, so work on other threads and time spent waiting are left out.
// For 2 s and 500000 ns the result is 2000500 microseconds.
double CpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Takes its own copy because nth_element reorders it. With an even count it returns the upper
// middle value: {1, 2, 3, 4} gives index 2, so 3. No samples give 0.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// A headless world with the data owner, the game clock, pools and the merge scene built
// from `board`.
struct MergeWorld {
  engine::ManualClock* clock = nullptr;
  std::unique_ptr<engine::World> world;
  DataController* dc = nullptr;
  GamePlayController* board = nullptr;

  explicit MergeWorld(IngameItemList items) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    auto c = std::make_unique<engine::ManualClock>();
    // The world takes ownership of the clock on the next line; this pointer stays usable for
    // advancing it as long as the world lives.
    clock = c.get();
    world = std::make_unique<engine::World>(engine::WorldConfig{BenchDir(), PLUMVALE_DATA_DIR, true}, std::move(c),
                                            std::make_unique<engine::ManualWallClock>(1781524800, 0));
    BoardTemplates::Register(world->GetCatalogue());
    MergeScene::Register(world->GetCatalogue());
    auto* services = world->CreateObject("Services");
    dc = services->AddComponent<DataController>();
    services->AddComponent<GlobalTimer>();
    world->CreateObject("Pool")->AddComponent<SmartPool>();
    world->DontDestroyOnLoad(services);
    // One tick lets the new components start before their data is touched.
    Frame();
    // The reset comes before the level and items are set, so that the benchmark's values are the
    // ones the scene loads with.
    dc->ResetData();
    dc->gameData->Level = 8;
    dc->gameData->IIDOnBoard = std::move(items);
    dc->IsInfinityEnergy = true;
    world->LoadSceneNow(MergeScene::kName, engine::LoadSceneMode::Additive);
    // Waits for the board to finish its setup, giving up after 60 frames, which is one second of
    // game time. The instance pointer is tested first because it may still be null in the early
    // frames.
    for (int i = 0; i < 60 && !(GamePlayController::instance && GamePlayController::instance->isInit); ++i) Frame();
    board = GamePlayController::instance.Get();
    // Another 40 frames, about 0.67 s of game time, let opening activity settle before anything is
    // measured.
    for (int i = 0; i < 40; ++i) Frame();
  }
  void Frame(double dt = 1.0 / 60) {
    // Time moves before the tick, so the tick already sees the new time.
    clock->Advance(dt);
    world->Tick();
  }
  double Now() const { return GlobalTimer::Instance()->GetUnixTimeStampNow(false); }
};

// A full board: recharging producers, auto-producers with nowhere to drop, a bubble, and
// plain items showing their markers.
IngameItemList FullBoard(double now) {
  IngameItemList out;
  // One record per cell index, 0 to 62. The remainder by 9 spreads the producers evenly: indexes
  // 0, 9, 18 and so on recharge, and 4, 13, 22 and so on are auto-producers.
  for (int i = 0; i < 63; ++i) {
    std::string id;
    auto rec = std::make_shared<IngameItemData>("", Point(i));
    if (i % 9 == 0) {
      // The last part cycles through 1 to 5: index 18 gives "21_2_4".
      id = "21_2_" + std::to_string(i % 5 + 1);  // recharging: no charges, clock running
      rec->DropItemTimeStamp = now;
    } else if (i % 9 == 4) {
      id = "41_1_2";  // auto-producer
      rec->SubTypeDropTimeStamp = now;
      rec->CurrentSubTypeItemCandrop = 2;
    } else if (i == 31) {
      id = "101_1_3";
      rec->ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
      rec->BubbleTimeStamp = now + 1e6;  // stands for the whole run
    } else {
      // Odd and even indexes use different item families, with levels 1 to 7: index 10 becomes
      // "102_1_4".
      id = (i % 2 ? "101_1_" : "102_1_") + std::to_string(i % 7 + 1);
    }
    rec->ID = id;
    out.push_back(rec);
  }
  return out;
}

void BM_MergeSceneFrameFullBoard(benchmark::State& state) {
  std::vector<double> frames;
  for (auto _ : state) {
    state.PauseTiming();
    // The 0 is a placeholder time, since the board's clock can be read only once the world exists;
    // the loop below writes the real stamps.
    MergeWorld mw(FullBoard(0));
    // Stamps from the clock the board ticks with.
    for (const auto& r : mw.dc->gameData->IIDOnBoard) {
      // The rfind from position 0 is a prefix test. The comma keeps both assignments under the one
      // condition, so only these producers are restamped and emptied of charges.
      if (r->ID.rfind("21_2_", 0) == 0) r->DropItemTimeStamp = mw.Now(), r->CurrentItemCandrop = 0;
      if (r->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE) r->BubbleTimeStamp = mw.Now() + 1e6;
    }
    state.ResumeTiming();
    // 600 frames make ten seconds of game time. Each frame is timed separately, so the median is
    // taken over the samples of all iterations.
    for (int f = 0; f < 600; ++f) {
      auto t0 = Clock::now();
      mw.Frame();
      frames.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    state.counters["items"] = static_cast<double>(mw.board->LiveItems().size());
  }
  state.counters["median_frame_us"] = Median(frames);
}
// The iteration count is fixed because each one builds a whole world.
BENCHMARK(BM_MergeSceneFrameFullBoard)->Iterations(3)->Unit(benchmark::kMillisecond);

// One action: a producer tap (select and produce) or a merge dragged with the pointer.
void BM_ScriptedMergesAndTaps(benchmark::State& state) {
  std::vector<double> actions, after, afterCpu;
  for (auto _ : state) {
    state.PauseTiming();
    // The record is shared with the board's list, so the loop can refill this producer through the
    // pointer and recognise it by comparing pointers.
    auto producer = std::make_shared<IngameItemData>("21_2_1", Point(4, 3));
    MergeWorld mw({producer});
    auto& ev = mw.world->GetService<engine::EventSystem>();
    // Goes through the holder's transform, so the pointer events aim where the cell really is on
    // the screen.
    auto cellPoint = [&](Point p) {
      return engine::EventSystem::ScreenPointOf(mw.board->GetItemHolder(p)->GetTransform());
    };
    state.ResumeTiming();
    int merges = 0, taps = 0;
    for (int a = 0; a < 1000; ++a) {
      state.PauseTiming();
      // Refilled before every action so that taps do not run out of charges.
      producer->CurrentItemCandrop = 100;
      // A like pair of NONE items that can merge, when there is one.
      Point from, to;
      bool pair = false;
      auto items = mw.board->LiveItems();
      for (size_t i = 0; i < items.size() && !pair; ++i)
        for (size_t j = i + 1; j < items.size() && !pair; ++j) {
          auto ri = items[i]->GetIngameItemData(), rj = items[j]->GetIngameItemData();
          if (ri->ID == rj->ID && ri != producer && items[i]->CanMerge(rj->ID) &&
              rj->ITEM_STATUS == ITEM_STATUS::NONE) {
            from = ri->Point, to = rj->Point, pair = true;
          }
        }
      // With no pair left and 60 or more records, taps would soon find no free cell. Everything
      // but the producer is removed, and one untimed frame lets the removal take effect.
      if (!pair && mw.dc->gameData->IIDOnBoard.size() >= 60) {
        for (IItem* i : mw.board->LiveItems())
          if (i->GetIngameItemData() != producer) mw.board->DestroyItem(i->GetIngameItemData());
        mw.Frame();
      }
      // Odd actions merge if a pair exists, and the rest tap. Action 1 is therefore still a tap
      // when action 0 has not yet produced a matching pair.
      const bool merge = pair && a % 2 == 1;
      state.ResumeTiming();
      auto t0 = Clock::now();
      if (merge) {
        ev.Drag(cellPoint(from), cellPoint(to), 4);
        ++merges;
      } else {
        ev.Click(cellPoint(Point(4, 3)));
        ev.Click(cellPoint(Point(4, 3)));
        ++taps;
      }
      actions.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      // The frame after it: the tweens and routines it started, the save it asked for.
      t0 = Clock::now();
      // Wall and CPU time are taken for the same frame; a gap between them points to waiting and
      // not to computing.
      double c0 = CpuMicros();
      mw.Frame();
      after.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      afterCpu.push_back(CpuMicros() - c0);
      state.PauseTiming();
      mw.Frame(0.6);  // the new item glides into its cell
      state.ResumeTiming();
    }
    state.counters["merges"] = merges;
    state.counters["taps"] = taps;
  }
  state.counters["median_action_us"] = Median(actions);
  state.counters["median_frame_after_us"] = Median(after);
  state.counters["median_frame_after_cpu_us"] = Median(afterCpu);
  // Sorting in place is fine by now, as the median has been taken and only the largest value is
  // still needed.
  std::sort(after.begin(), after.end());
  state.counters["max_frame_after_us"] = after.empty() ? 0 : after.back();
}
// One iteration is enough, since it already holds 1000 actions on one continuing board.
BENCHMARK(BM_ScriptedMergesAndTaps)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
