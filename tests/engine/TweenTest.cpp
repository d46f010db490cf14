/*
 * Steps a headless world by hand and checks how tweens move plain values and objects over time.
 * Most tests start a tween whose setter writes a member or a local, advance the clock in frames of
 * 0.1 s, then compare the value with what the elapsed time predicts. Callbacks push names into a
 * log, so their order is checked along with their number. Nothing moves until frames are stepped,
 * so a tween has to be started before the Frames call that is meant to drive it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

TEST(EaseTest, KnownPoints) {
  struct Case {
    Ease e;
    float t, want;
  };
  // Expected values follow from the usual formulas. InOutQuad at 0.25 is 2 * 0.25² = 0.125, InCirc
  // at 0.6 is 1 - sqrt(1 - 0.36) = 0.2, and InBack at 0.5 is 2.70158 * 0.125 - 1.70158 * 0.25 =
  // -0.0876975.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},     {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f},    {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InQuart, 0.5f, 0.0625f},   {Ease::InQuint, 0.5f, 0.03125f},  {Ease::InSine, 1.f, 1.f},
      {Ease::OutSine, 0.5f, 0.70710677f}, {Ease::InOutSine, 0.5f, 0.5f},  {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},  {Ease::InCirc, 0.6f, 0.2f},       {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f}, {Ease::InOutBounce, 0.5f, 0.5f}, {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::OutElastic, 0.f, 0.f},    {Ease::InOutElastic, 0.5f, 0.5f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(EaseValue(c.e, c.t), c.want, 1e-4) << "ease " << static_cast<int>(c.e) << " at " << c.t;
  // Every ease starts at 0 and ends at 1.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    // Near 0 this comparison allows almost no error, so an ease whose formula misses the end point
    // needs it pinned: 2^(10t - 10) gives about 0.00098 at t = 0. The loop counts through the enum
    // by number, so an ease declared after InOutBounce would not be reached.
    EXPECT_FLOAT_EQ(EaseValue(static_cast<Ease>(e), 0), 0) << e;
    EXPECT_FLOAT_EQ(EaseValue(static_cast<Ease>(e), 1), 1) << e;
  }
  // Overshooting eases leave [0,1] in between.
  EXPECT_LT(EaseValue(Ease::InElastic, 0.9f), 0);
  EXPECT_GT(EaseValue(Ease::OutElastic, 0.1f), 1);
}

TEST(EaseTest, CustomCurve) {
  Curve c{{{0.f, 0.f}, {0.5f, 1.f}, {1.f, 0.f}}};
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1);
  EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 0.5f);
  // Past the last key the curve holds that key's value; continuing the last slope would give -2
  // here.
  EXPECT_FLOAT_EQ(c.Evaluate(2.f), 0);
}

class TweenTest : public HeadlessTest {
 protected:
  // Frames(5) is half a second. Tests that need a tween to be over step one frame or more past its
  // end, so rounding in the summed time cannot leave it just short.
  void Frames(int n) { hw.Step(n, 0.1); }
  float value = 0;
  // Animates the fixture's value from whatever it holds when the tween starts. Linear easing keeps
  // the expected numbers simple: value = start + (end - start) * elapsed / dur.
  Tween Linear(float end, float dur) {
    return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, dur).SetEase(Ease::Linear);
  }
};

TEST_F(TweenTest, RunsToTheEndAndCallsBack) {
  std::vector<std::string> log;
  auto t = Linear(10, 1).OnComplete([&] { log.push_back("complete"); }).OnKill([&] { log.push_back("kill"); });
  Frames(5);
  EXPECT_NEAR(value, 5, 1e-3);
  EXPECT_TRUE(t.IsActive());
  Frames(6);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_FALSE(t.IsActive());
  // A tween that ends by itself reports its kill too, after its completion.
  EXPECT_EQ(log, (std::vector<std::string>{"complete", "kill"}));
}

TEST_F(TweenTest, DelayHoldsTheStartValue) {
  value = 2;
  // The returned handle is dropped at once and the tween still runs, so a handle does not keep its
  // tween alive.
  Linear(4, 1).SetDelay(0.5f);
  Frames(4);
  EXPECT_FLOAT_EQ(value, 2);
  Frames(6);  // 1.0 s: half way
  EXPECT_NEAR(value, 3, 1e-3);
}

TEST_F(TweenTest, YoyoLoopGoesThereAndBack) {
  int completes = 0;
  Linear(10, 1).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completes; });
  Frames(10);
  EXPECT_NEAR(value, 10, 1e-3);
  // 1.5 s is halfway through the second, backward loop. OnComplete belongs to the whole run and
  // not to a single loop, so the count is still 0 here.
  Frames(5);
  EXPECT_NEAR(value, 5, 1e-3);
  EXPECT_EQ(completes, 0);
  Frames(6);
  EXPECT_FLOAT_EQ(value, 0);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, RestartLoopForeverUntilKilled) {
  auto t = Linear(10, 1).SetLoops(-1);
  // 1.3 s is 0.3 s into the second round, which began again from 0, hence 3.
  Frames(13);
  EXPECT_NEAR(value, 3, 1e-3);
  EXPECT_TRUE(t.IsActive());
  t.Kill();
  Frames(3);
  EXPECT_NEAR(value, 3, 1e-3);
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
  std::vector<std::string> log;
  auto a = Linear(10, 1).SetId("a").OnComplete([&] { log.push_back("a.complete"); }).OnKill([&] {
    log.push_back("a.kill");
  });
  Frames(2);
  // Kill returns how many tweens it ended. Without the completion flag only OnKill runs.
  EXPECT_EQ(Tweens::Kill("a"), 1);
  EXPECT_NEAR(value, 2, 1e-3);  // left where it was
  EXPECT_EQ(log, (std::vector<std::string>{"a.kill"}));
  log.clear();
  Linear(7, 1).SetId("b").OnComplete([&] { log.push_back("b.complete"); });
  Frames(1);
  EXPECT_EQ(Tweens::Kill("b", true), 1);
  EXPECT_FLOAT_EQ(value, 7);  // jumped to the end
  EXPECT_EQ(log, (std::vector<std::string>{"b.complete"}));
  // The completed tween has already left the list, so its id matches nothing.
  EXPECT_EQ(Tweens::Kill("b"), 0);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, UnscaledTweenRunsAtTimeScaleZero) {
  float scaled = 0;
  Linear(10, 1).SetUnscaled();
  Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 10.f, 1).SetEase(Ease::Linear);
  // The time scale is set after both tweens exist, so it must be applied as they advance and not
  // when they are created.
  world().SetTimeScale(0);
  Frames(5);
  EXPECT_NEAR(value, 5, 1e-3);
  EXPECT_FLOAT_EQ(scaled, 0);
}

TEST_F(TweenTest, DeadTargetEndsItsTweensQuietly) {
  auto* go = world().CreateObject("box");
  bool called = false;
  auto t = Tweens::Scale(go, 2.f, 1).OnComplete([&] { called = true; }).OnKill([&] { called = true; });
  auto t2 = Tweens::MoveLocal(go, {5, 0, 0}, 1);
  Frames(2);
  EXPECT_TRUE(Tweens::IsTweening(go));
  world().Destroy(go);
  // Two seconds is longer than either tween lasts, so one that had outlived its object would have
  // completed and set the flag by now.
  Frames(20);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(t2.IsActive());
  EXPECT_FALSE(called);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillByTarget) {
  auto* a = world().CreateObject("a");
  auto* b = world().CreateObject("b");
  Tweens::Scale(a, 3.f, 1);
  Tweens::Scale(b, 3.f, 1);
  Frames(1);
  EXPECT_EQ(Tweens::Kill(a, true), 1);
  EXPECT_FLOAT_EQ(a->localScale.x, 3);
  EXPECT_FALSE(Tweens::IsTweening(a));
  EXPECT_TRUE(Tweens::IsTweening(b));
}

TEST_F(TweenTest, SequenceAppendJoinInsertAndCallbacks) {
  float b = 0;
  std::vector<std::string> log;
  auto seq = Tweens::NewSequence();
  // The timeline is: first tween 0 to 1 s, joined tween 0 to 0.5 s beside it, pause until 1.5 s,
  // "cb" at 1.5 s, second tween until 2.5 s. InsertCallback takes an absolute time, so "early"
  // fires at 0.2 s and adds no length.
  seq.Append(Linear(10, 1))
      .Join(Tweens::To([&] { return b; }, [&](float v) { b = v; }, 4.f, 0.5f).SetEase(Ease::Linear))
      .AppendInterval(0.5f)
      .AppendCallback([&] { log.push_back("cb"); })
      .Append(Linear(0, 1))
      .InsertCallback(0.2f, [&] { log.push_back("early"); });
  seq.OnComplete([&] { log.push_back("done"); });
  EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
  Frames(3);
  EXPECT_NEAR(value, 3, 1e-3);
  // The joined tween lasts 0.5 s, so at 0.3 s it stands at 4 * 0.6 = 2.4.
  EXPECT_NEAR(b, 2.4f, 1e-3);
  EXPECT_EQ(log, (std::vector<std::string>{"early"}));
  Frames(9);  // 1.2 s: in the interval
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_FLOAT_EQ(b, 4);
  Frames(5);  // 1.7 s: second tween at 0.2
  // The second tween reads its start value when its turn comes: 10 - 10 * 0.2 = 8. Read at
  // creation, when value was still 0, it would have gone from 0 to 0.
  EXPECT_NEAR(value, 8, 1e-3);
  EXPECT_EQ(log, (std::vector<std::string>{"early", "cb"}));
  Frames(10);
  EXPECT_FLOAT_EQ(value, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"early", "cb", "done"}));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, KillByTargetReachesSequencesHoldingIt) {
  auto* go = world().CreateObject("clock");
  auto* other = world().CreateObject("other");
  auto seq = Tweens::NewSequence();
  seq.Append(Tweens::Scale(go, 2.f, 1)).Append(Tweens::Scale(go, 1.f, 1));
  auto unrelated = Tweens::NewSequence();
  unrelated.Append(Tweens::Scale(other, 2.f, 1));
  Frames(3);
  EXPECT_TRUE(Tweens::IsTweening(go));
  // The sequence counts as one, although two of its parts animate the object.
  EXPECT_EQ(Tweens::Kill(go), 1);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_TRUE(unrelated.IsActive());
  float x = go->localScale.x;
  Frames(5);
  EXPECT_FLOAT_EQ(go->localScale.x, x);  // nothing animates it any more
}

TEST_F(TweenTest, SequenceKilledWithCompletionFinishesItsParts) {
  auto* go = world().CreateObject("go");
  auto seq = Tweens::NewSequence();
  seq.Append(Tweens::MoveLocal(go, {1, 0, 0}, 1)).Append(Tweens::Scale(go, 2.f, 1));
  Frames(1);
  // At 0.1 s the scale part has not begun, yet completing the sequence must carry it to its end as
  // well.
  seq.Kill(true);
  EXPECT_FLOAT_EQ(go->localPosition.x, 1);
  EXPECT_FLOAT_EQ(go->localScale.x, 2);
}

TEST_F(TweenTest, PunchSwingsAndReturns) {
  auto* go = world().CreateObject("item");
  auto seq = Tweens::NewSequence();
  // One vibration inward, then outward, then back to 1.
  seq.Append(Tweens::PunchScale(go, {-0.1f, -0.1f, 1}, 0.2f, 1, 1)).Append(Tweens::PunchScale(go, {0.1f, 0.1f, 1}, 0.3f, 1, 1));
  // Halfway through the 0.2 s inward punch; the scale dips but stays above 1 - 0.1.
  Frames(1);
  EXPECT_LT(go->localScale.x, 1);
  EXPECT_GT(go->localScale.x, 0.9f);
  Frames(2);  // 0.3 s: into the outward punch
  EXPECT_GT(go->localScale.x, 1);
  Frames(5);
  EXPECT_FLOAT_EQ(go->localScale.x, 1);
  EXPECT_FLOAT_EQ(go->localScale.z, 1);
  EXPECT_FLOAT_EQ(Tweens::PunchCurve(0.5f, 2, 0), 0);      // the back swing is cut at elasticity 0
  EXPECT_LT(Tweens::PunchCurve(0.75f, 2, 1), 0);
}

TEST_F(TweenTest, DelayedCallAndIntTween) {
  int n = 0;
  bool fired = false;
  Tweens::DelayedCall(0.5f, [&] { fired = true; });
  Tweens::To([&] { return n; }, [&](int v) { n = v; }, 100, 1).SetEase(Ease::Linear);
  // 0.4 s is short of the delay of 0.5 s, while the int tween has covered 100 * 0.4 = 40.
  Frames(4);
  EXPECT_FALSE(fired);
  EXPECT_EQ(n, 40);
  Frames(2);
  EXPECT_TRUE(fired);
}
