/*
 * Tests the state machine, which keeps one child object active as its current state, and then the
 * skeleton animation and timeline players. The fixture builds a machine with three Step children
 * that write their enable, disable and start events to a shared log; tests change state and
 * compare the log, so the order of events is checked as well as the result. The animation tests
 * move time in steps of 0.1 s and watch current entries and event counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/StateMachine.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {

// Points at the running fixture's log. TearDown sets it to null because that vector dies with the
// fixture, and Step checks it so that later callbacks write nothing.
std::vector<std::string>* g_log;

class Step : public State {
 public:
  bool advanceOnEnable = false;
  void OnEnable() override {
    if (g_log) g_log->push_back("enable " + gameObject()->name);
    if (advanceOnEnable) Next();
  }
  void OnDisable() override {
    if (g_log) g_log->push_back("disable " + gameObject()->name);
  }
  void Start() override {
    if (g_log) g_log->push_back("start " + gameObject()->name);
  }
};

class StateMachineTest : public HeadlessTest {
 protected:
  std::vector<std::string> log;
  StateMachine* machine = nullptr;
  void SetUp() override {
    g_log = &log;
    // Built like a scene or template: the machine wakes once its states exist.
    auto* root = world().CreateObject("Machine");
    // Kept inactive until the children exist, since the machine needs its states when it wakes.
    // Clearing the log after activation drops whatever that logged.
    root->SetActive(false);
    machine = root->AddComponent<StateMachine>();
    machine->enterFirstOnStart = false;
    for (const char* n : {"A", "B", "C"}) world().CreateObject(n, root)->AddComponent<Step>();
    root->SetActive(true);
    log.clear();
  }
  void TearDown() override { g_log = nullptr; }
  // Returns the events since the last call and empties the log, so each check covers just the
  // newest changes.
  std::vector<std::string> Take() { return std::exchange(log, {}); }
};

}  // namespace

TEST_F(StateMachineTest, NextEntersInOrderAndStaysOnTheLast) {
  // States wake switched off: nothing is current yet.
  EXPECT_EQ(machine->CurrentIndex(), -1);
  machine->Next();
  EXPECT_EQ(machine->CurrentStateName(), "A");
  EXPECT_EQ(Take(), (std::vector<std::string>{"enable A"}));
  hw.Step();
  machine->Next();
  // Start of A comes from the frame stepped in between. The new state is enabled before the old
  // one is disabled, so for a moment both are active.
  EXPECT_EQ(Take(), (std::vector<std::string>{"start A", "enable B", "disable A"}));
  machine->Next();
  machine->Next();  // on the last: nothing changes
  EXPECT_EQ(machine->CurrentStateName(), "C");
  EXPECT_EQ(Take(), (std::vector<std::string>{"enable C", "disable B"}));
  EXPECT_FALSE(machine->gameObject()->Find("A")->ActiveSelf());
  EXPECT_TRUE(machine->gameObject()->Find("C")->ActiveSelf());
}

TEST_F(StateMachineTest, ChangeStateByIndexNameAndObject) {
  int warnings = 0;
  int id = engine::Log::AddListener([&](LogLevel l, const std::string&) { warnings += l == LogLevel::Warning; });
  machine->ChangeState(2);
  EXPECT_EQ(machine->CurrentStateName(), "C");
  machine->ChangeState(3);  // beyond the last: ignored with a warning
  EXPECT_EQ(machine->CurrentStateName(), "C");
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(machine->ChangeState("A"));
  EXPECT_FALSE(machine->ChangeState("Z"));
  EXPECT_EQ(machine->CurrentStateName(), "A");
  machine->ChangeState(machine->gameObject()->Find("B"));
  EXPECT_EQ(machine->CurrentIndex(), 1);
  engine::Log::RemoveListener(id);
}

TEST_F(StateMachineTest, StateThatAdvancesWhileEnteredLeavesOneActive) {
  // B calls Next from its own OnEnable, so the change to C runs inside the unfinished change from
  // A to B. When the outer one resumes, it must neither leave B on nor switch C off.
  machine->gameObject()->Find("B")->GetComponent<Step>()->advanceOnEnable = true;
  machine->ChangeState(0);
  machine->Next();  // B enters and moves straight on to C
  EXPECT_EQ(machine->CurrentStateName(), "C");
  int active = 0;
  for (auto* s : machine->States()) active += s->ActiveSelf();
  EXPECT_EQ(active, 1);
}

TEST_F(StateMachineTest, EntersFirstStateAtStart) {
  auto* root = world().CreateObject("Auto");
  root->SetActive(false);
  // enterFirstOnStart is left at its default here, unlike in SetUp, and X is entered without any
  // call to Next.
  root->AddComponent<StateMachine>();
  world().CreateObject("X", root);
  world().CreateObject("Y", root);
  root->SetActive(true);
  hw.Step();
  EXPECT_EQ(root->GetComponent<StateMachine>()->CurrentStateName(), "X");
  EXPECT_FALSE(root->Find("Y")->ActiveSelf());
}

class SkeletonTest : public HeadlessTest {};

TEST_F(SkeletonTest, QueuedAnimationsAndCompletionEvents) {
  auto* go = world().CreateObject("npc");
  auto* sk = go->AddComponent<SkeletonAnimation>();
  sk->SetAnimationDuration("Appear", 0.5f);
  sk->SetAnimationDuration("Idle", 1.f);
  std::vector<std::string> done;
  sk->onComplete.AddListener([&](TrackEntry& e) { done.push_back(e.animation); });
  sk->SetAnimation(0, "Appear", false);
  sk->AddAnimation(0, "Idle", true, 0);
  // Four steps reach 0.4 s of the 0.5 s Appear; two more pass its end, so the queued Idle takes
  // over and one completion is reported.
  hw.Step(4, 0.1);
  EXPECT_EQ(sk->GetCurrent(0)->animation, "Appear");
  hw.Step(2, 0.1);
  EXPECT_EQ(sk->GetCurrent(0)->animation, "Idle");
  EXPECT_EQ(done, (std::vector<std::string>{"Appear"}));
  sk->timeScale = 0;  // paused
  // 3 s would be enough for the 1 s Idle to complete several times, so an unchanged count shows
  // that the pause holds.
  hw.Step(30, 0.1);
  EXPECT_EQ(done.size(), 1u);
  sk->timeScale = 1;
  auto e = sk->SetAnimation(0, "Happy", false);
  e->timeScale = 2;  // default 1 s at double speed
  hw.Step(6, 0.1);
  EXPECT_EQ(done.back(), "Happy");
  sk->SetSkin("chef");
  EXPECT_EQ(sk->Skin(), "chef");
}

TEST_F(SkeletonTest, TimelinePlaysPausesAndStops) {
  auto* go = world().CreateObject("tl");
  auto* t = go->AddComponent<TimelinePlayer>();
  t->duration = 1;
  int stops = 0;
  t->stopped.AddListener([&] { ++stops; });
  t->Play();
  // Half the timeline plays, and the 0.5 s while paused must not count. Six more steps after
  // Resume would reach 1.1 s, past the duration of 1, which ends playback and fires stopped once.
  hw.Step(5, 0.1);
  t->Pause();
  hw.Step(5, 0.1);
  EXPECT_NEAR(t->time(), 0.5, 1e-6);
  t->Resume();
  hw.Step(6, 0.1);
  EXPECT_FALSE(t->isPlaying());
  EXPECT_EQ(stops, 1);
}
