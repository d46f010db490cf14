/*
 * Steps a core on a hand-driven clock through play, pause and resume, and checks which seconds the
 * duration trackers count. Play moves counted seconds by stepping frames, while Background moves
 * only the wall clock between a pause and a resume. The trackers are reached through static calls
 * and singletons, not through the fixture's core, so the total-play tests compare with a reading
 * taken first instead of expecting a fixed total.
 */
#include "engine/Prefs.h"
#include "sdk/VeskDuration.h"
#include "tests/sdk/SdkFixture.h"

namespace {

class DurationTrackersTest : public SdkTest {
 protected:
  VeskCore* core = nullptr;
  void SetUp() override {
    SdkTest::SetUp();
    core = QuietCore(this, MakeCore(), hw);
  }
  // Counter seconds of play (real time as the manual clock runs it).
  void Play(int seconds) {
    // The target is fixed before the loop, so it ends on the right counter second however many
    // steps one second takes.
    int target = core->TimeCount + seconds;
    while (core->TimeCount < target) hw.Step();
  }
  void Background(double wallSeconds, bool announced = false) {
    // An announced and a plain pause differ only in this call and its partner after the resume;
    // the wall clock gap between them is the same.
    if (announced) core->OnInAppPause();
    world().SendApplicationPause(true);
    hw.wall().Advance(wallSeconds);
    world().SendApplicationPause(false);
    if (announced) core->OnApplicationResume();
  }
};

}  // namespace

TEST_F(DurationTrackersTest, WatchersAndTheMiniGameTrackerFollowTheirModes) {
  DurationWatcher::StartWatch("a");
  Play(3);
  DurationWatcher::StartWatch("b");
  Play(2);
  // Key a runs through both plays, 3 + 2 = 5, and b only through the second.
  EXPECT_EQ(DurationWatcher::StopWatch("a"), 5) << "keys run side by side";
  EXPECT_EQ(DurationWatcher::StopWatch("b"), 2);
  EXPECT_EQ(DurationWatcher::StopWatch("never"), 0);
  auto& single = SingleDurationWatcher::GetInstance();
  single.Start("x");
  Play(2);
  single.Start("y");
  EXPECT_EQ(single.End("x"), 0) << "a new key forgets the others";
  auto& mini = VeskLevelMiniGameDuration::GetInstance();
  mini.Start("m1");
  Play(4);
  world().SendApplicationPause(true);
  // The application pause writes the running entry: four seconds of m1 are stored though End was
  // never called.
  EXPECT_EQ(engine::Prefs::GetString("vesk_level_mini_game_duration"), R"({"m1":4.0})");
  EXPECT_FALSE(engine::Prefs::HasKey("SingleDurationWatcher")) << "the single watcher is not saved";
  EXPECT_TRUE(engine::Prefs::HasKey("DurationWatcher"));
}

TEST_F(DurationTrackersTest, TotalPlayCountsForegroundAndAnnouncedInAppSecondsOnly) {
  int before = VeskTotalTimePlay::GetTotalTimePlay();
  Play(40);
  Background(600);  // not announced: not play
  Play(20);
  EXPECT_EQ(VeskTotalTimePlay::GetTotalTimePlay(), before + 60);
  int mid = VeskTotalTimePlay::GetTotalTimePlay();
  Background(30, true);  // a full-screen ad
  EXPECT_EQ(VeskTotalTimePlay::GetTotalTimePlay(), mid + 30);
  EXPECT_EQ(VeskTotalTimePlay::GetTotalTimePlay(), mid + 30) << "the in-app seconds count once";
}

TEST_F(DurationTrackersTest, AClockSetBackDuringAnInAppPauseAddsNothing) {
  int before = VeskTotalTimePlay::GetTotalTimePlay();
  Background(-3600, true);
  EXPECT_EQ(VeskTotalTimePlay::GetTotalTimePlay(), before);
  EXPECT_EQ(VeskSessionTime::GetInstance().totalPauseTime, 0);
}

// An announcement the ad never followed with an application pause is cleared when the in-app
// pause ends: the next ordinary pause is not counted as session time.
TEST_F(DurationTrackersTest, AnEndedAnnouncementDoesNotCountTheNextOrdinaryPause) {
  core->OnInAppPause();
  core->OnApplicationResume();
  Play(5);
  Background(600);
  Play(1);
  // One second was played since the resume. The 5 played before it or the 600 spent away would
  // break the bound, which leaves a second of slack.
  EXPECT_LE(VeskSessionTime::GetDuration(), 2) << "the session restarted at resume, with no in-app seconds";
}
