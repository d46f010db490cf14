/*
 * Drives coroutine routines, delayed calls and the fixed update in a headless world where the
 * tests move time by hand. Host gives the routines a component to belong to. The coroutines report
 * through pointers to the test's locals, which are checked after stepping frames or advancing
 * seconds, often with the time scale changed in between.
 */
#include <gtest/gtest.h>

#include "engine/World.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {

class Host : public Component {};

// Counts once before the first wait, so n is 1 plus the number of resumes: 4 after three steps.
// The loop has no exit of its own, so something else must stop it.
Routine CountFrames(int* n) {
  for (;;) {
    ++*n;
    co_await NextFrame();
  }
}

Routine After(double s, bool real, bool* done) {
  if (real)
    co_await WaitForSecondsRealtime(s);
  else
    co_await WaitForSeconds(s);
  *done = true;
}

Routine Inner(std::vector<int>* out) {
  out->push_back(2);
  co_await WaitForSeconds(1);
  out->push_back(3);
}

Routine Outer(std::vector<int>* out) {
  out->push_back(1);
  co_await Inner(out);
  out->push_back(4);
  co_await EndOfFrame();
  out->push_back(5);
}

class RoutineTest : public HeadlessTest {
 protected:
  Host* host = nullptr;
  void SetUp() override { host = world().CreateObject("H")->AddComponent<Host>(); }
};

TEST_F(RoutineTest, RunsAtOnceThenOncePerFrame) {
  int n = 0;
  host->StartRoutine(CountFrames(&n));
  EXPECT_EQ(n, 1);
  hw.Step(3);
  EXPECT_EQ(n, 4);
}

TEST_F(RoutineTest, GameTimeWaitsStallAtTimeScaleZeroRealTimeWaitsGoOn) {
  bool game = false, real = false;
  host->StartRoutine(After(1.0, false, &game));
  host->StartRoutine(After(1.0, true, &real));
  Time::SetTimeScale(0);
  hw.Advance(5);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  Time::SetTimeScale(1);
  // The 5 s at scale zero added nothing to the wait, so 0.9 s still falls short of 1 s and 0.2 s
  // more passes it.
  hw.Advance(0.9);
  EXPECT_FALSE(game);
  hw.Advance(0.2);
  EXPECT_TRUE(game);
}

TEST_F(RoutineTest, HalfTimeScaleDoublesAGameWait) {
  bool done = false;
  Time::SetTimeScale(0.5);
  host->StartRoutine(After(1.0, false, &done));
  // 1.9 s at half scale is 0.95 s of game time; another 0.2 s brings it to 1.05.
  hw.Advance(1.9);
  EXPECT_FALSE(done);
  hw.Advance(0.2);
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, DisabledOrDestroyedComponentStopsItsRoutines) {
  int n = 0;
  host->StartRoutine(CountFrames(&n));
  hw.Step();
  host->SetEnabled(false);
  hw.Step(3);
  EXPECT_EQ(n, 2);
  host->SetEnabled(true);  // stopped routines stay stopped
  hw.Step(2);
  EXPECT_EQ(n, 2);
  int m = 0;
  host->StartRoutine(CountFrames(&m));
  world().Destroy(host->gameObject());
  hw.Step(3);
  EXPECT_EQ(m, 2);  // it still runs in the frame of the Destroy call
  EXPECT_EQ(world().RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsAndInactiveCannotStart) {
  int n = 0;
  host->StartRoutine(CountFrames(&n));
  host->gameObject()->SetActive(false);
  hw.Step(2);
  EXPECT_EQ(n, 1);
  // A refused start returns 0 and does not run the body even to its first wait, so n stays 1.
  EXPECT_EQ(host->StartRoutine(CountFrames(&n)), 0);
  EXPECT_EQ(n, 1);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndFirst) {
  std::vector<int> out;
  host->StartRoutine(Outer(&out));
  EXPECT_EQ(out, (std::vector<int>{1, 2}));
  // One advance past the 1 s wait finishes Inner, resumes Outer and also gets it past EndOfFrame.
  hw.Advance(1.05);
  EXPECT_EQ(out, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(RoutineTest, PredicateWaitAndStopById) {
  bool flag = false, reached = false;
  // The pointers are parameters because a coroutine copies those into its frame, while a lambda's
  // captures stay in the closure object.
  auto r = [](bool* f, bool* reached) -> Routine {
    co_await WaitUntil([f] { return *f; });
    *reached = true;
  };
  host->StartRoutine(r(&flag, &reached));
  hw.Step(2);
  EXPECT_FALSE(reached);
  flag = true;
  hw.Step();
  EXPECT_TRUE(reached);
  int n = 0;
  int id = host->StartRoutine(CountFrames(&n));
  host->StopRoutine(id);
  hw.Step(2);
  EXPECT_EQ(n, 1);
}

TEST_F(RoutineTest, InvokeAndWorldDelayedCalls) {
  int calls = 0;
  host->Invoke([&] { ++calls; }, 0.5f);
  // Passing true makes this call ignore the time scale: at scale zero it adds its 10 while
  // Invoke's 1 waits for game time.
  world().DelayCall(0.5, [&] { calls += 10; }, true);
  Time::SetTimeScale(0);
  hw.Advance(1);
  EXPECT_EQ(calls, 10);
  Time::SetTimeScale(1);
  hw.Advance(0.6);
  EXPECT_EQ(calls, 11);
  // A delayed call tied to a destroyed owner does not run.
  auto* owner = world().CreateObject("Owner");
  world().DelayCall(0.1, [&] { calls += 100; }, false, owner);
  world().Destroy(owner);
  hw.Advance(0.3);
  EXPECT_EQ(calls, 11);
}

TEST_F(RoutineTest, FixedStepRunsEveryTwentyMilliseconds) {
  struct Fixed : Component {
    int n = 0;
    void FixedUpdate() override { ++n; }
  };
  auto* f = world().CreateObject("F")->AddComponent<Fixed>();
  hw.Advance(1.0);
  EXPECT_NEAR(f->n, 50, 1);
  Time::SetTimeScale(0);
  int before = f->n;
  hw.Advance(1.0);
  EXPECT_EQ(f->n, before);
}

}  // namespace
