// The world's file writer as the game uses it: preferences asked to be written during a frame
// land once, at its end, off the main thread; a write that must be on disk waits behind the
// queued ones; nothing asked for is lost when the world goes. Also built under ThreadSanitizer
// (tests_threads_tsan): it makes its own world, without the headless harness.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/FileWriter.h"
#include "engine/Files.h"
#include "engine/Prefs.h"
#include "engine/World.h"

using engine::Files;
using engine::Prefs;
using engine::World;

namespace {

class WorldWritesTest : public ::testing::Test {
 protected:
  std::string dir;
  std::unique_ptr<World> world;
  void SetUp() override {
    std::string t = (std::filesystem::temp_directory_path() / "plumvale-worldwrites-XXXXXX").string();
    ASSERT_NE(mkdtemp(t.data()), nullptr);
    dir = t;
    Start();
  }
  void TearDown() override {
    world.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Start() {
    world.reset();
    world = std::make_unique<World>(engine::WorldConfig{dir, dir, true});
  }
  std::string PrefsFile() const { return world->GetPrefs().FilePath(); }
};

TEST_F(WorldWritesTest, PreferencesAskedForInAFrameAreWrittenAtItsEndWithTheirLastValues) {
  for (int i = 1; i <= 50; ++i) {
    Prefs::SetInt("coins", i);
    Prefs::SaveSoon();
  }
  EXPECT_FALSE(Files::ExistsAny(PrefsFile())) << "nothing is written while the frame runs";
  world->Tick();
  EXPECT_FALSE(world->GetPrefs().Unsaved());
  ASSERT_TRUE(world->Writer().WaitAll());
  EXPECT_NE(Files::Read(PrefsFile()).value_or("").find("\"coins\":50"), std::string::npos);
  Start();
  EXPECT_EQ(Prefs::GetInt("coins"), 50);
}

TEST_F(WorldWritesTest, ASaveThatMustLandWaitsBehindTheQueuedOnesAndAFailureIsReported) {
  Prefs::SetInt("level", 3);
  Prefs::SaveSoon();
  world->Tick();  // queued, maybe not landed
  Prefs::SetInt("level", 4);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_NE(Files::Read(PrefsFile()).value_or("").find("\"level\":4"), std::string::npos);
  Prefs::SetInt("level", 5);
  Files::failBeforeRename = true;
  EXPECT_FALSE(Prefs::Save());
  Files::failBeforeRename = false;
  Start();
  EXPECT_EQ(Prefs::GetInt("level"), 4) << "the failed write left the last good file";
}

TEST_F(WorldWritesTest, WritesAskedForLandBeforeTheWorldGoesAndTheirCallbacksRun) {
  int landed = 0;
  for (int i = 0; i < 20; ++i)
    world->Writer().Write(Files::Join(dir, "schedule.json"), "[" + std::to_string(i) + "]", [&landed](bool ok) {
      landed += ok ? 1 : 0;
    });
  Prefs::SetString("name", "Ann");
  Prefs::SaveSoon();  // the frame never ended
  world.reset();
  EXPECT_EQ(landed, 20);
  EXPECT_EQ(Files::Read(Files::Join(dir, "schedule.json")).value_or(""), "[19]");
  Start();
  EXPECT_EQ(Prefs::GetString("name"), "Ann");
}

}  // namespace
