// What a player feels, measured on the real game: booted as the app boots it (the boot scene's
// controllers ticking), the hub with its furniture and the merge board through the game's own
// scene build, drawn by the software renderer as the window draws them. Figures are CPU time
// of the main thread (the machine is shared, so wall time says little), each with its goal
// and the ratio to it ("x_goal" <= 1 meets it).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "board/GamePlayController.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/EmojiArt.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "foundation/DecorationState.h"
#include "foundation/MessageManager.h"
#include "platform/Cloud.h"
#include "platform/RemoteConfig.h"
#include "shell/SceneController.h"
#include "shell/tutorial/TutorialStates.h"

namespace {

constexpr double kFrameGoalMs = 0.83;   // 0.05 of a 60 Hz frame
constexpr double kStartGoalMs = 40;
constexpr const char* kHubScene = "Decoration";

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
double WallMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}
long ResidentKb() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Arrivals : IMessageHandle {
  int count = 0;
  void Handle(const Message&) override { ++count; }
};

engine::GameObject* FindActive(engine::GameObject* go, const std::string& name) {
  if (!go->ActiveInHierarchy() || go->IsDestroying()) return nullptr;
  if (go->name == name) return go;
  for (auto& c : go->Children())
    if (auto* hit = FindActive(c.get(), name)) return hit;
  return nullptr;
}

// The game on a headless world with manual clocks, drawn onto a 540 x 960 surface by a
// renderer that keeps its pixels, as the window's does.
struct Session {
  std::string dir;
  engine::ManualClock* clock = nullptr;
  engine::ManualWallClock* wall = nullptr;
  std::unique_ptr<engine::World> world;
  Arrivals arrivals;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<engine::Renderer> painter;
  bool draw = true;
  bool lookCache = false;  // the window's renderer keeps drawn looks in the data folder
  bool lookBudget = false;  // and draws new looks within its budget a frame, as the window does
  bool tutorialsOff = true;  // while the session is set up (the hook walks the tree each frame)
  int tutorialHook = -1;

  explicit Session(std::string folder = "") : dir(std::move(folder)) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    if (dir.empty()) {
      std::string t = (std::filesystem::temp_directory_path() / "plumvale-gamebench-XXXXXX").string();
      dir = mkdtemp(t.data()) ? t : "/tmp";
    }
    platform::LocalCloudDatabase::folderOverride = dir + "/cloud-stand-in";
    platform::RemoteConfig::Reset();
  }
  ~Session() {
    End();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void End() {
    if (auto* mm = MessageManager::Instance()) mm->RemoveSubcriber(PimMessageType::OnLoadingCompleted, &arrivals);
    painter.reset();
    world.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    sdl = nullptr;
    surface = nullptr;
  }
  // Starts the game as the app does; `unix` is the wall clock at start.
  void Boot(double unix = 1781524800) {
    auto c = std::make_unique<engine::ManualClock>();
    auto w = std::make_unique<engine::ManualWallClock>(unix, 0);
    clock = c.get();
    wall = w.get();
    world = std::make_unique<engine::World>(engine::WorldConfig{dir, PLUMVALE_DATA_DIR, true}, std::move(c), std::move(w));
    engine::Screen::SetSize(540, 960);
    if (draw) {
      surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
      sdl = SDL_CreateSoftwareRenderer(surface);
      painter = std::make_unique<engine::Renderer>(sdl, surface);
      painter->SetRetained(true);
    }
    RegisterGameContent(*world);
    if (painter && lookCache) painter->UseLookCache(dir);
    if (painter && lookBudget) painter->SetLookBudget(engine::Renderer::kWindowLookBudgetMs);
    world->LoadSceneNow(kBootSceneName, engine::LoadSceneMode::Single);
    if (auto* boot = world->GetSceneByName(kBootSceneName)) boot->persistent = true;
    arrivals.count = 0;
    MessageManager::Instance()->AddSubcriber(PimMessageType::OnLoadingCompleted, &arrivals);
    if (tutorialsOff) {
      engine::World* wp = world.get();
      tutorialHook = world->AddFrameHook(engine::World::Phase::LateUpdate, [wp] {
        for (auto* root : wp->FindObjectsOfType<TutorialRoot>(true))
          if (!root->gameObject()->IsDestroying()) wp->Destroy(root->gameObject());
      });
    }
  }
  void Frame() {
    clock->Advance(1.0 / 60);
    wall->Advance(1.0 / 60);
    world->Tick();
    if (painter) {
      painter->DrawFrame(*world);
      SDL_RenderPresent(sdl);
    }
  }
  bool Up(const char* scene) {
    auto* sc = SceneController::Instance();
    bool board = std::string(scene) != SceneController::kMergeScene ||
                 (GamePlayController::instance && GamePlayController::instance->isInit);
    return sc && !sc->isLoading && world->GetSceneByName(scene) && board;
  }
  // Frames until the scene is up and the loader is free (false after `seconds`).
  bool Await(const char* scene, double seconds = 30) {
    for (int i = 0; i < seconds * 60; ++i) {
      if (Up(scene) && arrivals.count > 0) return true;
      Frame();
    }
    return Up(scene);
  }
  bool Tap(const std::string& name) {
    engine::GameObject* hit = nullptr;
    for (auto* s : world->LoadedScenes())
      for (auto* root : s->RootObjects())
        if (!hit) hit = FindActive(root, name);
    if (!hit) return false;
    world->GetService<engine::EventSystem>().Click(engine::EventSystem::ScreenPointOf(hit));
    return true;
  }
  // The measured frames run without the set-up's tutorial hook.
  void KeepTutorials() {
    if (tutorialHook >= 0) world->RemoveFrameHook(tutorialHook);
    tutorialHook = -1;
  }
  void Seconds(double s) {
    for (int i = 0; i < s * 60; ++i) Frame();
  }
};

// Every furniture built (its first skin), and a full board of plain items and producers.
void FurnishAndFill(GameData& g) {
  for (auto& st : g.decorationStates)
    if (st.skins.size() > 1 && st.Skin() < 1) st.SetSkin(1);
  std::vector<bool> taken(63, false);
  for (const auto& r : g.IIDOnBoard)
    if (r->Point.X >= 0 && r->Point.X < 9 && r->Point.Y >= 0 && r->Point.Y < 7) taken[r->Point.X * 7 + r->Point.Y] = true;
  for (int i = 0; i < 63; ++i) {
    if (taken[i]) continue;
    std::string id = i % 9 == 0 ? "21_2_" + std::to_string(i % 5 + 1) : (i % 2 ? "101_1_" : "102_1_") + std::to_string(i % 7 + 1);
    g.IIDOnBoard.push_back(std::make_shared<IngameItemData>(id, Point(i)));
  }
}

// A first run makes the save; it is furnished and filled, and the game starts again on it.
bool BootFurnished(Session& s) {
  s.Boot();
  if (!s.Await(kHubScene)) return false;
  auto* dc = DataController::Instance();
  FurnishAndFill(*dc->GetGameData());
  if (!dc->SaveDataAndWait(false)) return false;
  double unix = s.wall->UnixSeconds() + 60;
  s.End();
  s.Boot(unix);
  if (!s.Await(kHubScene)) return false;
  s.Seconds(3);  // the arrival's tweens settle
  return true;
}

void Report(benchmark::State& state, const std::vector<double>& cpu, const std::vector<double>& drawn) {
  const double median = Percentile(cpu, 0.5);
  state.counters["cpu_median_ms"] = median;
  state.counters["cpu_p99_ms"] = Percentile(cpu, 0.99);
  state.counters["goal_ms"] = kFrameGoalMs;
  state.counters["x_goal"] = median / kFrameGoalMs;
  if (!drawn.empty()) state.counters["drawn_share"] = Percentile(drawn, 0.5);
}

// Frames of the hub with every furniture piece built and the character walking.
void FramesOfHub(benchmark::State& state, bool retained) {
  Session s;
  if (!BootFurnished(s)) {
    state.SkipWithError("the hub did not come up");
    return;
  }
  s.KeepTutorials();
  s.painter->SetRetained(retained);
  std::vector<double> cpu, drawn;
  for (auto _ : state) {
    double t0 = ThreadCpuMs();
    s.Frame();
    cpu.push_back(ThreadCpuMs() - t0);
    drawn.push_back(s.painter->LastDrawnShare());
  }
  Report(state, cpu, drawn);
}
void BM_HubFrame(benchmark::State& state) { FramesOfHub(state, true); }
BENCHMARK(BM_HubFrame)->Iterations(1200)->Unit(benchmark::kMillisecond);
// The same frames drawn whole each time (what a screenshot or a hardware back buffer costs).
void BM_HubFrameDrawnWhole(benchmark::State& state) { FramesOfHub(state, false); }
BENCHMARK(BM_HubFrameDrawnWhole)->Iterations(300)->Unit(benchmark::kMillisecond);

// Frames of the merge board, full (63 items: producers recharging, plain items), opened from
// the hub's play button.
void FramesOfMerge(benchmark::State& state, bool retained) {
  Session s;
  if (!BootFurnished(s) || !s.Tap("BtnPlay") || !s.Await(SceneController::kMergeScene)) {
    state.SkipWithError("the board did not come up");
    return;
  }
  s.Seconds(2);
  s.KeepTutorials();
  s.painter->SetRetained(retained);
  std::vector<double> cpu, drawn;
  for (auto _ : state) {
    double t0 = ThreadCpuMs();
    s.Frame();
    cpu.push_back(ThreadCpuMs() - t0);
    drawn.push_back(s.painter->LastDrawnShare());
  }
  if (GamePlayController::instance) state.counters["items"] = static_cast<double>(GamePlayController::instance->LiveItems().size());
  Report(state, cpu, drawn);
}
void BM_MergeFrame(benchmark::State& state) { FramesOfMerge(state, true); }
BENCHMARK(BM_MergeFrame)->Iterations(1200)->Unit(benchmark::kMillisecond);
void BM_MergeFrameDrawnWhole(benchmark::State& state) { FramesOfMerge(state, false); }
BENCHMARK(BM_MergeFrameDrawnWhole)->Iterations(300)->Unit(benchmark::kMillisecond);

// From nothing to the first interactive hub frame drawn: the world, the content, the boot
// scene and the loader, every frame drawn, the emoji font opened (its glyphs not yet drawn).
// Looks not in the cache are drawn within the window's budget a frame, as in the game:
// frames_to_all_looks counts the frames after the first one until none is a placeholder.
// Process CPU, so work moved to other threads still counts. "warm" starts on the data folder
// of an earlier start (its save and any cache it left).
void BM_StartupToHub(benchmark::State& state) {
  const bool warm = state.range(0) != 0;
  std::string keep = (std::filesystem::temp_directory_path() / "plumvale-startbench-XXXXXX").string();
  if (!mkdtemp(keep.data())) keep = "/tmp/plumvale-startbench";
  if (warm) {
    Session first(keep + "/data");
    first.lookCache = true;
    first.lookBudget = true;
    first.tutorialsOff = false;
    first.Boot();
    first.Await(kHubScene);
    first.Seconds(2);
    first.End();
    first.dir = keep + "/unused";  // keep the folder for the measured starts
  }
  std::vector<double> cpu, wall, fill;
  int n = 0;
  for (auto _ : state) {
    std::string dir = warm ? keep + "/data" : keep + "/cold" + std::to_string(n++);
    engine::EmojiArt::SetFontPath(engine::EmojiArt::DefaultFontPath());  // no glyph drawn yet
    double c0 = ProcessCpuMs(), w0 = WallMs();
    {
      Session s(dir);
      s.lookCache = true;
      s.lookBudget = true;
      s.tutorialsOff = false;
      s.Boot();
      if (!s.Await(kHubScene)) state.SkipWithError("the hub did not come up");
      s.Frame();  // the first interactive frame, drawn
      cpu.push_back(ProcessCpuMs() - c0);
      wall.push_back(WallMs() - w0);
      state.PauseTiming();
      // The frames after it until every look is drawn (placeholders before that).
      int more = 0;
      while (s.painter && s.painter->LooksPending() && more < 600) {
        s.Frame();
        ++more;
      }
      fill.push_back(more);
      s.End();
      if (warm) s.dir = keep + "/unused";
    }
    state.ResumeTiming();
  }
  std::error_code ec;
  std::filesystem::remove_all(keep, ec);
  const double median = Percentile(cpu, 0.5);
  state.counters["cpu_median_ms"] = median;
  state.counters["wall_median_ms"] = Percentile(wall, 0.5);
  state.counters["frames_to_all_looks"] = Percentile(fill, 0.5);
  state.counters["goal_ms"] = kStartGoalMs;
  state.counters["x_goal"] = median / kStartGoalMs;
}
BENCHMARK(BM_StartupToHub)->Arg(0)->Arg(1)->ArgNames({"warm"})->Iterations(5)->Unit(benchmark::kMillisecond);

// Resident memory over 30,000 frames of the hub and of the board, after 600 frames of warm-up.
void MemoryOver(benchmark::State& state, bool merge) {
  Session s;
  if (!BootFurnished(s) || (merge && (!s.Tap("BtnPlay") || !s.Await(SceneController::kMergeScene)))) {
    state.SkipWithError("the scene did not come up");
    return;
  }
  s.Seconds(10);
  s.KeepTutorials();
  long before = 0, after = 0;
  for (auto _ : state) {
    before = ResidentKb();
    for (int i = 0; i < 30000; ++i) s.Frame();
    after = ResidentKb();
  }
  state.counters["rss_start_kb"] = static_cast<double>(before);
  state.counters["rss_growth_kb"] = static_cast<double>(after - before);
  state.counters["goal_growth_kb"] = 0;
}
void BM_HubMemoryOver30kFrames(benchmark::State& state) { MemoryOver(state, false); }
BENCHMARK(BM_HubMemoryOver30kFrames)->Iterations(1)->Unit(benchmark::kMillisecond);
void BM_MergeMemoryOver30kFrames(benchmark::State& state) { MemoryOver(state, true); }
BENCHMARK(BM_MergeMemoryOver30kFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

// The main thread's time on a core and waiting for one (run queue), in ms, from the scheduler.
bool ThreadSchedMs(double& onCpu, double& queued) {
  std::ifstream in("/proc/thread-self/schedstat");
  unsigned long long run = 0, wait = 0;
  if (!(in >> run >> wait)) return false;
  onCpu = static_cast<double>(run) / 1e6;
  queued = static_cast<double>(wait) / 1e6;
  return true;
}

// Ten seconds of the idle hub: how long the main thread is blocked inside its frames (a wait
// on the disk, the writer or a lock): wall time minus time on a core minus time waiting for a
// core (on a loaded machine the thread is often ready but not running, which no code change
// removes; "offcpu_max_ms" still counts that).
void BM_IdleHubBlockedByDisk(benchmark::State& state) {
  Session s;
  s.draw = false;
  if (!BootFurnished(s)) {
    state.SkipWithError("the hub did not come up");
    return;
  }
  s.KeepTutorials();
  std::vector<double> blocked, offCpu;
  bool sched = true;
  for (auto _ : state) {
    blocked.clear();
    offCpu.clear();
    for (int i = 0; i < 600; ++i) {
      double run0 = 0, queued0 = 0, run1 = 0, queued1 = 0;
      sched = ThreadSchedMs(run0, queued0) && sched;
      double w0 = WallMs(), c0 = ThreadCpuMs();
      s.Frame();
      double off = std::max(0.0, (WallMs() - w0) - (ThreadCpuMs() - c0));
      sched = ThreadSchedMs(run1, queued1) && sched;
      offCpu.push_back(off);
      blocked.push_back(sched ? std::max(0.0, off - (queued1 - queued0)) : off);
    }
  }
  double total = 0;
  for (double b : blocked) total += b;
  state.counters["blocked_total_ms"] = total;
  state.counters["blocked_max_ms"] = Percentile(blocked, 1.0);
  state.counters["offcpu_max_ms"] = Percentile(offCpu, 1.0);
  state.counters["goal_max_ms"] = 1;
  state.counters["x_goal"] = Percentile(blocked, 1.0) / 1;
  if (!sched) state.SetLabel("no scheduler figures: blocked counts run-queue waits");
}
BENCHMARK(BM_IdleHubBlockedByDisk)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
