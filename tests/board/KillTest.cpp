// Sessions on the real merge board killed with SIGKILL at random moments (during the load, the
// backup write and the saves among them): every launch after a kill loads the last completed save,
// and every save file left behind decodes.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <sstream>
#include <thread>

#include "engine/Resources.h"
#include "foundation/SaveFile.h"
#include "tests/board/MergeSceneFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

void Report(int fd, char tag, int value) {
  char line[32];
  int n = std::snprintf(line, sizeof line, "%c %d\n", tag, value);
  if (::write(fd, line, static_cast<size_t>(n)) < 0) ::_exit(4);
}

// One launch in a child process: boot the long-lived controllers, load the save, open the merge
// scene and play. "L gold" reports the loaded record, "S gold" each save that reached the disk;
// gold counts the moves.
[[noreturn]] void PlaySession(HeadlessWorld& hw, int fd) {
  hw.Restart();
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  engine::World& world = hw.world();
  BoardTemplates::Register(world.GetCatalogue());
  MergeScene::Register(world.GetCatalogue());
  auto* services = world.CreateObject("Services");
  auto* dc = services->AddComponent<DataController>();
  services->AddComponent<GlobalTimer>();
  services->AddComponent<LiveopsController>();
  services->AddComponent<APIController>();
  services->AddComponent<AdsController>();
  services->AddComponent<SceneController>();
  services->AddComponent<TopBarController>();
  auto* audio = services->AddComponent<AudioController>();
  audio->sfxSource = services->AddComponent<engine::AudioSource>();
  world.CreateObject("Pool")->AddComponent<SmartPool>();
  world.DontDestroyOnLoad(services);
  hw.Step(1);
  dc->LoadData(false);
  if (!dc->isInitData) ::_exit(5);
  Report(fd, 'L', dc->Gold());
  world.LoadSceneNow(MergeScene::kName, engine::LoadSceneMode::Additive);
  for (int i = 0; i < 120 && !(GamePlayController::instance && GamePlayController::instance->isInit); ++i) hw.Step(1);
  GamePlayController* board = GamePlayController::instance.Get();
  if (!board) ::_exit(6);
  auto& events = world.GetService<engine::EventSystem>();
  auto cellPoint = [&](const Point& p) {
    return engine::EventSystem::ScreenPointOf(board->GetItemHolder(p)->GetTransform());
  };
  // Plays until the parent kills it (a fast build finishes thousands of moves before the
  // kill); the deadline only ends a session whose parent is gone.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (int move = 0; std::chrono::steady_clock::now() < deadline; ++move) {
    // Drag some item into a free cell, as a player tidying the board.
    GameData& g = *dc->gameData;
    IngameItemDataPtr item = g.IIDOnBoard.empty() ? nullptr : g.IIDOnBoard[move % g.IIDOnBoard.size()];
    for (int i = 0; item && i < BoardController::kCellCount; ++i) {
      Point to(i / 7, i % 7);
      if (!board->GetItemHolder(to)->IsEmptyHolder()) continue;
      events.Drag(cellPoint(item->Point), cellPoint(to));
      break;
    }
    hw.Step(2);
    dc->SetGold(dc->Gold() + 1);
    // Complete once the writer says the bytes are on disk.
    const int gold = dc->Gold();
    dc->SaveData(false, [fd, gold](bool ok) {
      if (ok) Report(fd, 'S', gold);
    });
  }
  ::_exit(0);
}

struct SaveState {
  bool exists = false;
  bool decodes = false;
  int gold = 0;
};

SaveState Inspect(const std::string& path, const std::string& key) {
  SaveState s;
  s.exists = engine::Files::ExistsAny(path);
  if (!s.exists) return s;
  auto raw = engine::Files::Read(path);
  auto g = raw ? SaveFile::Decode(*raw, key) : nullptr;
  s.decodes = g != nullptr;
  if (g)
    for (const auto& c : g->collectibles)
      if (c.id == DataController::ID_GOLD) s.gold = c.amount;
  return s;
}

struct Lane {
  std::unique_ptr<HeadlessWorld> hw;
  pid_t child = -1;
  int fd = -1;
  Clock::time_point launchedAt, killAt;
  bool loadTimed = false;
  bool killOnceSaving = false;  // armed by the first save, so slow machines still kill mid-play
  int kills = 0;
  bool everSaved = false;
  int lastSaved = 0;
  SaveState mainBefore;
  std::string output;
};

TEST(KillTest, EveryLaunchAfterAKillLoadsTheLastCompletedSave) {
  constexpr int kLanes = 4;
  constexpr int kKills = 200;
  std::mt19937 rng(20261227);
  // Half of the kills early, where the load and the backup write run; the other half at a random
  // moment after the session's first save. The early window follows the loads timed so far (a
  // few milliseconds in an optimised build, seconds in a sanitizer build on a busy machine):
  // a random moment within their mean, within 250 ms until the first is timed.
  std::uniform_real_distribution<double> early(0, 1);
  std::uniform_int_distribution<int> any(0, 600);
  double loadMsSum = 0;
  int loadsTimed = 0;
  auto loadMs = [&] { return loadsTimed ? loadMsSum / loadsTimed : 250.0; };
  std::vector<Lane> lanes(kLanes);
  for (auto& lane : lanes) lane.hw = std::make_unique<HeadlessWorld>();
  const std::string key = engine::Settings::GetString("save_key");
  ASSERT_FALSE(key.empty());

  auto check = [&](Lane& lane, const char* when) {
    std::string dir = lane.hw->PersistentDir();
    SaveState main = Inspect(dir + "/data.dat", key);
    SaveState backup = Inspect(dir + "/dataBackUp.dat", key);
    EXPECT_TRUE(!main.exists || main.decodes) << when << ": data.dat does not decode";
    EXPECT_TRUE(!backup.exists || backup.decodes) << when << ": dataBackUp.dat does not decode";
    if (lane.everSaved) {
      EXPECT_TRUE(main.exists) << when;
      EXPECT_GE(main.gold, lane.lastSaved) << when << ": the last completed save is lost";
    }
    return main;
  };

  int launched = 0, done = 0, loads = 0, killedPlaying = 0;
  while (done < kKills) {
    for (auto& lane : lanes) {
      if (lane.child < 0 && launched < kKills) {
        lane.mainBefore = check(lane, "before a launch");
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
          ::close(fds[0]);
          PlaySession(*lane.hw, fds[1]);
        }
        ::close(fds[1]);
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        lane.child = pid;
        lane.fd = fds[0];
        lane.output.clear();
        lane.killOnceSaving = (rng() & 1) != 0;
        lane.launchedAt = Clock::now();
        lane.loadTimed = false;
        lane.killAt = lane.launchedAt + (lane.killOnceSaving
                                             ? std::chrono::milliseconds(60000)
                                             : std::chrono::milliseconds(static_cast<int>(early(rng) * loadMs())));
        ++launched;
      }
      if (lane.child >= 0) {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(lane.fd, buf, sizeof buf)) > 0) lane.output.append(buf, static_cast<size_t>(n));
        if (!lane.loadTimed && lane.output.find('L') != std::string::npos) {
          lane.loadTimed = true;
          loadMsSum += std::chrono::duration<double, std::milli>(Clock::now() - lane.launchedAt).count();
          ++loadsTimed;
        }
        if (lane.killOnceSaving && lane.output.find('S') != std::string::npos) {
          lane.killOnceSaving = false;
          lane.killAt = Clock::now() + std::chrono::milliseconds(any(rng));
        }
      }
      if (lane.child >= 0 && Clock::now() >= lane.killAt) {
        ::kill(lane.child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(lane.child, &status, 0), lane.child);
        char buf[4096];
        ssize_t n;
        while ((n = ::read(lane.fd, buf, sizeof buf)) > 0) lane.output.append(buf, static_cast<size_t>(n));
        ::close(lane.fd);
        lane.child = -1;
        ++done;
        ++lane.kills;
        EXPECT_TRUE(WIFSIGNALED(status)) << "the session ended by itself with " << WEXITSTATUS(status);
        std::istringstream lines(lane.output);
        char tag = 0;
        int gold = 0;
        loads += lane.output.find('L') != std::string::npos;
        killedPlaying += lane.output.find('S') != std::string::npos;
        while (lines >> tag >> gold) {
          if (tag == 'L' && lane.mainBefore.exists) {
            EXPECT_EQ(gold, lane.mainBefore.gold) << "the launch did not load the complete main file";
          }
          if (tag == 'S') {
            lane.everSaved = true;
            lane.lastSaved = gold;
          }
        }
        check(lane, "after a kill");
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The kills must hit the load as well as the play.
  EXPECT_GT(done - loads, kKills / 10) << "too few kills during the load";
  EXPECT_GT(killedPlaying, kKills / 10) << "too few kills while playing";
  std::printf("kills %d: %d before the load ended, %d while playing; a load took %.0f ms\n", done, done - loads,
              killedPlaying, loadMs());
}

}  // namespace
