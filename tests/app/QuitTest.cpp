#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "engine/World.h"
#include "tests/support/HeldLookups.h"

namespace {

constexpr int kFrames = 180;
int gFramesRun = 0;

// The game's own content; the run's last frame waits (at most 30 s) until a name lookup has
// started, which a fast build on a busy machine can otherwise reach first.
void GameContentQuittingOnceALookupWaits(engine::World& world) {
  RegisterGameContent(world);
  gFramesRun = 0;
  world.AddFrameHook(engine::World::Phase::EndOfFrame, [] {
    if (++gFramesRun == kFrames) HeldLookups::WaitEntered(30);
  });
}

}  // namespace

// Quitting while the backend's name lookups never answer: the run ends at once (the lookups
// are still waiting when it returns) and what the quit road keeps is on disk.
TEST(QuitTest, QuittingWhileNameLookupsHangIsPromptAndKeepsTheSave) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("pv_quit_" + std::to_string(::getpid()));
  std::string data = (dir / "data").string();
  HeldLookups::Hold(".invalid");  // the shipped backend hosts are placeholders under .invalid
  // Past the new game's first save, two seconds after boot.
  const std::string frames = std::to_string(kFrames);
  const char* argv[] = {"plumvale", "--headless", "--frames", frames.c_str(), "--data-dir", data.c_str()};
  AppOptions options;
  std::string error;
  ASSERT_TRUE(ParseAppOptions(6, const_cast<char**>(argv), options, error)) << error;
  AppContent content;
  content.registerContent = GameContentQuittingOnceALookupWaits;
  int code = RunApp(options, content);
  const int entered = HeldLookups::Entered();
  const int returnedAtExit = HeldLookups::Returned();
  HeldLookups::Release();
  EXPECT_EQ(code, 0);
  EXPECT_GT(entered, 0) << "the run looked nothing up";
  EXPECT_EQ(returnedAtExit, 0) << "the quit waited for a name lookup";
  EXPECT_TRUE(fs::exists(fs::path(data) / "data.dat"));
  EXPECT_TRUE(fs::exists(fs::path(data) / "prefs.json"));
  fs::remove_all(dir);
}
