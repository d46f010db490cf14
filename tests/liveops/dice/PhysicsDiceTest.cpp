/*
 * Checks the rotation maths, the physics world and the dice throws built on them. A throw is
 * simulated to its end at once and recorded as a path of poses; the frames that follow only replay
 * that path. Since the resting pose is known before anything is shown, the model can be turned
 * inside its body so that the wanted face ends on top. Some tests read the recorded paths directly
 * without running frames, and others play the replay through to its callback. The camera's field
 * of view is checked as a plain function.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/physics/Physics.h"
#include "liveops/dice/DiceController.h"
#include "tests/support/HeadlessWorld.h"

using engine::Quat;
using engine::Vec3;

namespace {

class PhysicsDiceTest : public HeadlessTest {
 protected:
  DiceController* dice = nullptr;
  // Both rollers keep a pointer to this generator, so it lives in the fixture. The fixed seed
  // gives the same throws on every run.
  std::mt19937 rng{20261227};
  void SetUp() override {
    auto* root = world().CreateObject("Board");
    dice = DiceController::Build(root);
    dice->diceRoller->random = &rng;
    dice->dice2Roller->random = &rng;
    hw.Step(1);
  }
  // Runs frames until the roller has called back (at most `seconds`).
  bool RunUntil(const bool& flag, double seconds = 40) {
    for (double t = 0; t < seconds && !flag; t += 1.0 / 60) hw.Step(1);
    return flag;
  }
};

TEST(Quat, EulerTurnsAboutZThenXThenY) {
  // Turns about one axis settle the sign: 90 about X takes +Y to +Z, and 90 about Z takes +X to
  // +Y.
  Vec3 v = Quat::Euler(90, 0, 0) * Vec3{0, 1, 0};
  EXPECT_NEAR(v.z, 1, 1e-5);
  v = Quat::Euler(0, 0, 90) * Vec3{1, 0, 0};
  EXPECT_NEAR(v.y, 1, 1e-5);
  Quat a = Quat::Euler(30, 40, 50);
  EXPECT_NEAR(Quat::Angle(a * a.Inverse(), Quat{}), 0, 1e-2);
  EXPECT_NEAR(Quat::Angle(Quat::Slerp(Quat{}, Quat::Euler(0, 90, 0), 0.5f), Quat::Euler(0, 45, 0)), 0, 1e-2);
}

TEST(PhysicsWorldTest, ABoxFallsOntoTheFloorAndSleeps) {
  HeadlessWorld hw;
  auto& w = hw.world();
  auto* floor = w.CreateObject("Floor")->AddComponent<engine::BoxCollider>();
  // A floor one unit thick centred at -0.5 has its top at y = 0, so the unit box should rest with
  // its centre at 0.5.
  floor->center = {0, -0.5f, 0};
  floor->size = {10, 1, 10};
  auto* go = w.CreateObject("Box");
  go->AddComponent<engine::BoxCollider>();
  auto* rb = go->AddComponent<engine::Rigidbody>();
  rb->SetPose({0, 3, 0}, {});
  auto& pw = w.GetService<engine::PhysicsWorld>();
  // With automatic simulation off, only the Simulate calls below move the bodies, and the step
  // count is exact.
  pw.autoSimulation = false;
  pw.SetGravity({0, -25, 0});
  int steps = 0;
  while (!rb->IsSleeping() && steps < 1000) {
    pw.Simulate(0.02f);
    ++steps;
  }
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_NEAR(rb->position().y, 0.5f, 0.05f);
  // Kinematic bodies stay where they are put.
  rb->SetKinematic(true);
  rb->SetPose({0, 4, 0}, {});
  // These steps last 0.4 s; under a gravity of 25 a free body would drop about two units.
  for (int i = 0; i < 20; ++i) pw.Simulate(0.02f);
  EXPECT_NEAR(rb->position().y, 4, 1e-4);
  // A velocity change ignores the mass.
  rb->SetKinematic(false);
  rb->mass = 5;
  rb->SetKinematic(true);
  rb->SetKinematic(false);
  // The speed becomes 3 even with a mass of 5, where an impulse of 3 would give 0.6. Pushing at
  // the body's own position adds no spin.
  rb->AddForceAtPosition({0, 0, 3}, rb->position(), engine::ForceMode::VelocityChange);
  EXPECT_NEAR(rb->velocity().z, 3, 1e-4);
  EXPECT_NEAR(rb->angularVelocity().Length(), 0, 1e-4);
}

TEST_F(PhysicsDiceTest, FaceTableShowsEachFaceOnTop) {
  for (int face = 1; face <= 6; ++face) EXPECT_EQ(DiceThrower::TopFace(DiceThrower::SetDiceFace(face)), face);
  // Opposite faces add up to seven.
  for (int face = 1; face <= 6; ++face) {
    // The inverse turn brings world up into the die's own space, which gives the normal of the
    // face on top. For opposite faces these normals point in opposite ways, so their dot product
    // is -1.
    Vec3 n = DiceThrower::SetDiceFace(face).Inverse() * Vec3{0, 1, 0};
    Vec3 m = DiceThrower::SetDiceFace(7 - face).Inverse() * Vec3{0, 1, 0};
    EXPECT_NEAR(engine::Dot(n, m), -1, 1e-4) << face;
  }
}

TEST_F(PhysicsDiceTest, RandomThrowsSleepWithinTheLimitAndShowTheWantedFace) {
  auto* one = dice->diceRoller.Get();
  auto* two = dice->dice2Roller.Get();
  one->gameObject()->SetActive(true);
  two->gameObject()->SetActive(true);
  std::uniform_real_distribution<float> force(dice->MinForce, dice->MaxForce + 2);
  std::uniform_int_distribution<int> face(1, 6);
  // Even throws use the single die and odd ones the pair, with forces up to 2 above the configured
  // maximum.
  for (int i = 0; i < 200; ++i) {
    DiceThrower* r = i % 2 ? static_cast<DiceThrower*>(two) : one;
    r->forceAmount = force(rng);
    std::vector<int> faces = {face(rng), face(rng)};
    // Two faces are drawn each time and the spare one is dropped for the single roller.
    faces.resize(r->DiceCount());
    r->Throw(faces);
    for (int d = 0; d < r->DiceCount(); ++d) {
      auto& path = r->paths[d];
      ASSERT_LE(path.Count(), DiceThrower::kMaxSamples) << "throw " << i;
      EXPECT_TRUE(r->rigids[d]->IsSleeping() || path.Count() == DiceThrower::kMaxSamples);
      // Stricter than the check above: reaching the sample limit also ends a recording, but here
      // every throw has to fall asleep before it.
      EXPECT_LT(path.Count(), DiceThrower::kMaxSamples) << "throw " << i << " never slept";
      // At the last recorded pose, the model's world turn is the wanted face's.
      Quat world = path.rotations.back() * r->tfDice[d]->localRotation;
      EXPECT_LT(Quat::Angle(world, DiceThrower::SetDiceFace(faces[d])), 0.5f) << "throw " << i;
      EXPECT_EQ(DiceThrower::TopFace(world), faces[d]) << "throw " << i;
    }
    // Drops the replay, since no frames are run here and only the recorded path matters.
    r->isReplaying = false;
  }
}

TEST_F(PhysicsDiceTest, DiceAtRestAreDrawnWholeOnTheTable) {
  auto* one = dice->diceRoller.Get();
  auto* two = dice->dice2Roller.Get();
  one->gameObject()->SetActive(true);
  two->gameObject()->SetActive(true);
  std::uniform_real_distribution<float> force(dice->MinForce, dice->MaxForce + 2);
  // The farthest a die's centre may lie from the middle and still be drawn whole: half the table
  // less half the die, with 1 unit of tolerance.
  const float reach = DiceController::kTableView / 2 - DiceController::kDieView / 2 + 1;
  for (int i = 0; i < 100; ++i) {
    DiceThrower* r = i % 2 ? static_cast<DiceThrower*>(two) : one;
    r->forceAmount = force(rng);
    r->Throw(std::vector<int>(static_cast<size_t>(r->DiceCount()), 1));
    r->isReplaying = false;
    for (int d = 0; d < r->DiceCount(); ++d) {
      // No replay has run, so the body is put at its last recorded pose by hand before the view is
      // redrawn from it.
      r->rigids[d]->SetPose(r->paths[d].positions.back(), r->paths[d].rotations.back());
      auto* view = r->rigids[d]->gameObject()->GetComponent<DiceView>();
      ASSERT_NE(view, nullptr);
      view->Refresh();
      const auto at = view->gameObject()->localPosition;
      EXPECT_LE(std::fabs(at.x), reach) << "throw " << i;
      EXPECT_LE(std::fabs(at.y), reach) << "throw " << i;
    }
  }
}

TEST_F(PhysicsDiceTest, ThrowAThrowVectorWithNoDirectionStillEnds) {
  auto* one = dice->diceRoller.Get();
  one->gameObject()->SetActive(true);
  // No force and a zero throw vector: the simulation must still record at least one step and stop
  // within the limit. A null collider gives the zero point.
  one->forceAmount = 0;
  int steps = one->CalculateTrajectory({Vec3{}});
  EXPECT_GE(steps, 1);
  EXPECT_LE(one->paths[0].Count(), DiceThrower::kMaxSamples);
  EXPECT_EQ(one->GetRandomPointInCollider(nullptr), Vec3{});
}

TEST_F(PhysicsDiceTest, ABodyThatNeverSleepsRecordsAThousandSamplesAndReplaysThemAll) {
  auto* one = dice->diceRoller.Get();
  one->gameObject()->SetActive(true);
  // Too fast to ever count as still.
  one->rigids[0]->sleepLinear = 0;
  one->rigids[0]->sleepAngular = 0;
  one->rigids[0]->OnDestroy();
  one->rigids[0]->OnEnable();
  bool done = false;
  one->onComplete = [&] { done = true; };
  one->Throw({4});
  EXPECT_EQ(one->paths[0].Count(), DiceThrower::kMaxSamples);
  int fixed = 0;
  // Each frame is as long as one recorded step, so the replay moves on one sample per frame. The
  // cap of 5000 ends the loop if the replay gets stuck.
  while (one->isReplaying && fixed < 5000) {
    hw.Step(1, 0.02);
    ++fixed;
  }
  EXPECT_EQ(one->replayIndex, DiceThrower::kMaxSamples - 1);
  // One sample per fixed step.
  EXPECT_NEAR(fixed, DiceThrower::kMaxSamples - 1, 2);
}

struct RollCase {
  int faces;  // 1 or 2 dice
  // With one die, b is not used and the cases pass 0.
  int a, b;
};

class DiceRollTest : public PhysicsDiceTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(DiceRollTest, TheReplayEndsOnTheWantedFacesAndCallsBackOnceAfterTheSettle) {
  RollCase c = GetParam();
  int calls = 0;
  double calledAt = 0;
  bool done = false;
  auto cb = [&] {
    ++calls;
    calledAt = world().time();
    done = true;
  };
  // The number of arguments picks the roller: one face throws the single die, two faces throw the
  // pair.
  if (c.faces == 1)
    dice->Roll(c.a, 8.0f, cb);
  else
    dice->Roll(c.a, c.b, 9.0f, cb);
  DiceThrower* r = c.faces == 1 ? static_cast<DiceThrower*>(dice->diceRoller.Get()) : dice->dice2Roller.Get();
  double replayEnd = -1;
  for (double t = 0; t < 40 && !done; t += 1.0 / 60) {
    // Comparing the state before and after the frame finds the one in which the replay stopped, so
    // the faces are checked before the callback comes.
    bool was = r->isReplaying;
    hw.Step(1);
    if (was && !r->isReplaying) {
      replayEnd = world().time();
      for (int d = 0; d < r->DiceCount(); ++d)
        EXPECT_EQ(DiceThrower::TopFace(r->tfDice[d]->WorldRotation()), d == 0 ? c.a : c.b);
      EXPECT_LT(Quat::Angle(r->tfDice[0]->WorldRotation(), DiceThrower::SetDiceFace(c.a)), 1.0f);
    }
  }
  ASSERT_TRUE(done);
  EXPECT_GT(replayEnd, 0);
  // The callback comes 0.3 s after the dice stop; the tolerance covers about three frames.
  EXPECT_NEAR(calledAt - replayEnd, 0.3, 0.05);
  hw.Advance(1);
  // The extra second would reveal a second call.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(r->rigids[0]->isKinematic());
  // The other roller is hidden.
  DiceThrower* other = c.faces == 1 ? static_cast<DiceThrower*>(dice->dice2Roller.Get()) : dice->diceRoller.Get();
  EXPECT_FALSE(other->gameObject()->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Faces, DiceRollTest,
                         ::testing::Values(RollCase{1, 5, 0}, RollCase{1, 1, 0}, RollCase{2, 6, 2}, RollCase{2, 3, 3}));

TEST_F(PhysicsDiceTest, AThrowWhileThePairIsShownHidesThePairFirst) {
  bool pair = false;
  dice->Roll(2, 2, 8, [&] { pair = true; });
  ASSERT_TRUE(RunUntil(pair));
  ASSERT_TRUE(dice->dice2Roller->gameObject()->ActiveSelf());
  dice->Roll(3, 8, [] {});
  // The pair stays visible for the first 0.2 s while the single die is still hidden; by 0.3 s they
  // have changed places.
  hw.Advance(0.2);
  EXPECT_TRUE(dice->dice2Roller->gameObject()->ActiveSelf());
  EXPECT_FALSE(dice->diceRoller->gameObject()->ActiveSelf());
  hw.Advance(0.1);
  EXPECT_FALSE(dice->dice2Roller->gameObject()->ActiveSelf());
  EXPECT_TRUE(dice->diceRoller->gameObject()->ActiveSelf());
}

TEST(DiceCamera, FieldOfViewFollowsTheScreenShape) {
  // The last argument, 60, is the base angle, which 3:4 and 9:16 screens keep. Taller ones get a
  // wider view: 68 at a height of twice the width, 72 at about 2.22.
  struct Case {
    int w, h;
    float want;
  } cases[] = {{1080, 2400, 72}, {1080, 2160, 68}, {1536, 2048, 60}, {540, 960, 60}};
  for (auto c : cases) EXPECT_EQ(DiceCameraController::FieldOfViewFor(c.w, c.h, 60), c.want) << c.w << "x" << c.h;
}

}  // namespace
