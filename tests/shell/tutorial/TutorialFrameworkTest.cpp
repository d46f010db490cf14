// The step machinery of the tutorials: pause rules, leaving, skipping, removal and the dialog views.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateMachine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "foundation/MessageManager.h"
#include "shell/VertexRevealAnimation.h"
#include "shell/tutorial/TutorialDialogs.h"
#include "shell/tutorial/TutorialParts.h"
#include "shell/tutorial/TutorialStates.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/VeskEventTap.h"

using engine::GameObject;

namespace {

// Each test builds a root with a state machine, adds its steps while nothing runs yet, then calls
// Begin to let the machine enter the first one. Dialog views are separate objects that hear the
// steps, or Send, only through the message bus made in SetUp.
class TutorialFramework : public HeadlessTest {
 protected:
  GameObject* root = nullptr;
  engine::StateMachine* machine = nullptr;

  void SetUp() override {
    world().CreateObject("Bus")->AddComponent<MessageManager>();
    hw.Step(1);
  }
  // Several tests end with the game clock stopped, such as the two-tap one, whose second step
  // still holds its pause.
  void TearDown() override { world().SetTimeScale(1); }

  // A tutorial root with its state machine; steps are added before Begin().
  void MakeRoot() {
    root = world().CreateObject("Tutorial");
    root->AddComponent<TutorialRoot>();
    GameObject* states = world().CreateObject("States", root);
    machine = states->AddComponent<engine::StateMachine>();
  }
  // Steps are made inactive, as a template holds them, so their fields are set before they run.
  GameObject* AddStep(const std::string& name) {
    // Steps are children of the machine's object, and their order of creation is their index: the
    // first added is 0, the next 1. Tests compare Current() with that order, so moving an AddStep
    // call changes what they expect.
    GameObject* go = world().CreateObject(name, machine->gameObject());
    go->SetActive(false);
    return go;
  }
  // delayPause counts on the game clock from entry until the pause, while delay counts real
  // seconds from the leaving tap until the machine moves on. With the defaults the step pauses as
  // it is entered and leaves without waiting.
  GreetingTutorialState* AddGreeting(const std::string& name, bool pause = true, float delayPause = 0, float delay = 0) {
    auto* g = AddStep(name)->AddComponent<GreetingTutorialState>();
    g->shouldPauseGame = pause;
    g->delayPauseGame = delayPause;
    g->delay = delay;
    return g;
  }
  // One frame is enough for the machine to enter step 0 and for that step to apply its pause rule,
  // so tests check both right after this call.
  void Begin() { hw.Step(1); }
  int Current() const { return machine->CurrentIndex(); }

  static void Send(Message m) { MessageManager::Instance()->SendMessage(m); }

  // pulse is the panel's first child, the object whose scale is tweened when a message reaches a
  // dialog that is already shown. The panel itself carries the animator.
  struct View {
    DialogController* dc;
    GameObject* panel;
    GameObject* pulse;
    engine::Animator* anim;
  };
  // Builds a one-speaker view by hand. The animator runs on unscaled time, so Appear (0.2 s) and
  // Disappear (0.3 s) play to their end even while a tutorial step holds the game at scale 0.
  // Waits in the tests are chosen against these two lengths.
  View MakeView(int type) {
    GameObject* go = world().CreateObject("View" + std::to_string(type));
    GameObject* panel = world().CreateObject("Panel", go);
    GameObject* first = world().CreateObject("Frame", panel);
    auto* anim = panel->AddComponent<engine::Animator>();
    anim->unscaledTime = true;
    anim->AddState("Appear", 0.2f);
    anim->AddState("Disappear", 0.3f);
    auto* dc = go->AddComponent<DialogController>();
    dc->dialogType = type;
    dc->dialogPanel = panel;
    dc->animator = anim;
    dc->dialog = first->AddComponent<engine::Text>();
    dc->NPCImage = world().CreateObject("Portrait", first)->AddComponent<engine::Image>();
    // The order matters: the first entry is also what the view shows when a message names a
    // portrait that is not in the list.
    dc->sprNPC = {"npc_a", "npc_b"};
    dc->Awake();  // components made after their object awoke are set up by hand in tests
    return {dc, panel, first, anim};
  }
};

}  // namespace

// ---------------------------------------------------------------- pause rules

TEST_F(TutorialFramework, AGreetingStepAppliesItsPauseRule) {
  // startScale is set before the step is entered. The other three scales are read right after
  // entry, at 1.9 s and at 2.1 s, so the last two readings stand on either side of a two-second
  // delayed pause.
  struct Case {
    const char* name;
    bool pause;
    float delayPause;
    double startScale;
    double atOnce, after1s9, after2s1;
  };
  const Case cases[] = {
      {"pauses at once", true, 0, 1, 0, 0, 0},
      {"pauses after two game seconds", true, 2, 1, 1, 1, 0},
      {"a running step lets the game run", false, 0, 1, 1, 1, 1},
      // A running step entered while paused must not wait on a clock that stands still.
      {"a running step entered while paused", false, 2, 0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world().SetTimeScale(c.startScale);
    MakeRoot();
    AddGreeting("Step", c.pause, c.delayPause);
    Begin();
    EXPECT_EQ(world().timeScale(), c.atOnce);
    hw.Advance(1.9);
    EXPECT_EQ(world().timeScale(), c.after1s9);
    hw.Advance(0.2);
    EXPECT_EQ(world().timeScale(), c.after2s1);
    // Every row builds its own tutorial, so the old root goes at once, before the next row's step
    // is made. The scale is reset as well, because the pausing rows end at 0.
    world().DestroyImmediate(root);
    world().SetTimeScale(1);
  }
}

TEST_F(TutorialFramework, TwoTapsOnAStepAdvanceOnceAfterTheRealTimeDelay) {
  MakeRoot();
  auto* first = AddGreeting("First", true, 0, 0.5f);
  AddGreeting("Second");
  AddGreeting("Third");
  Begin();
  ASSERT_EQ(Current(), 0);
  // The second tap falls inside the 0.5 s leave delay. If it started an advance of its own, the
  // machine would stand at step 2 by the end instead of step 1.
  first->OnClickChangeState();
  first->OnClickChangeState();
  EXPECT_EQ(world().timeScale(), 1);  // leaving lets the game run during the delay
  // 0.4 s is short of the 0.5 s delay and the next 0.2 s bring it to 0.6 s, so the step changes
  // between the two checks.
  hw.Advance(0.4);
  EXPECT_EQ(Current(), 0);
  hw.Advance(0.2);
  EXPECT_EQ(Current(), 1);
  EXPECT_FALSE(first->gameObject()->ActiveSelf());
  // Another full second gives a stray second advance time to show itself.
  hw.Advance(1);
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(world().timeScale(), 0);  // the second step pauses on entry
}

TEST_F(TutorialFramework, ALeaveBeforeTheDelayedPauseKeepsTheGameRunning) {
  MakeRoot();
  // The pause is due 2 s after entry, but the tap comes at 1 s and the leave then takes 3 s. At 3
  // s the pause would have fallen due and the step is still current; at 4.1 s the leave, due at 4
  // s, is over.
  auto* first = AddGreeting("First", true, 2, 3);
  // A bare step has no pause rule, so the scale of 1 at the end can't be its doing.
  AddStep("Removal");
  Begin();
  hw.Advance(1);
  first->OnClickChangeState();
  hw.Advance(2);  // past the delayed pause, still inside the leave delay
  EXPECT_EQ(world().timeScale(), 1);
  EXPECT_EQ(Current(), 0);
  hw.Advance(1.1);
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(world().timeScale(), 1);
}

TEST_F(TutorialFramework, LeavingTheLastStepKeepsItCurrentAndDisabled) {
  MakeRoot();
  auto* only = AddGreeting("Only");
  GameObject* child = world().CreateObject("Hand");
  // The child starts hidden so that finding it active after Begin shows that entering the step
  // switched it on. Leaving hides it within the tap itself, before another frame runs.
  child->SetActive(false);
  only->childs.emplace_back(child);
  Begin();
  EXPECT_TRUE(child->ActiveSelf());
  only->OnClickChangeState();
  EXPECT_FALSE(child->ActiveSelf());
  hw.Step(3);
  // With no step to go to, the index stays where it was although the step's object is now
  // inactive, so CurrentIndex alone does not tell whether a tutorial is still showing something.
  EXPECT_EQ(Current(), 0);
  EXPECT_FALSE(only->gameObject()->ActiveSelf());
  EXPECT_EQ(world().timeScale(), 1);
}

TEST_F(TutorialFramework, ASkipFromAPausedStepEndsAtScaleOneUnlessTheStepEnteredPauses) {
  struct Case {
    const char* name;
    int target;
    double scale;
    int current;
  };
  // Steps: 0 pausing greeting (current), 1 a removal step, 2 another pausing greeting.
  const Case cases[] = {{"to a step that lets the game run", 1, 1, 1},
                        {"to a pausing step", 2, 0, 2},
                        {"to an index beyond the last", 7, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeRoot();
    AddGreeting("Paused");
    AddStep("Removal");
    AddGreeting("PausedAgain");
    // The button hangs under the root, so destroying the root at the end of a row takes it away
    // with the steps.
    auto* skip = world().CreateObject("Skip", root)->AddComponent<BtnSkipController>();
    skip->StateMachine = machine;
    skip->TextSkip = "story_skip";
    skip->goToStateIndex = c.target;
    Begin();
    // The pause has to be in force before the skip, or a scale of 1 afterwards would prove
    // nothing. For target 7 the last index is 2, so the skip changes neither the step nor the
    // pause.
    ASSERT_EQ(world().timeScale(), 0);
    skip->OnBtnSkipClick();
    hw.Step(2);
    EXPECT_EQ(world().timeScale(), c.scale);
    EXPECT_EQ(Current(), c.current);
    world().DestroyImmediate(root);
    world().SetTimeScale(1);
  }
}

TEST_F(TutorialFramework, DestroyingARootThatHoldsThePauseLetsTheGameRun) {
  for (bool heldByTutorial : {true, false}) {
    SCOPED_TRACE(heldByTutorial ? "a step paused" : "another part paused");
    MakeRoot();
    AddGreeting("Step", heldByTutorial);
    Begin();
    // Here the step let the game run and the scale is set to 0 from outside the tutorial. The root
    // must then leave it alone: it gives back only a pause that one of its own steps took.
    if (!heldByTutorial) world().SetTimeScale(0);
    ASSERT_EQ(world().timeScale(), 0);
    world().Destroy(root);
    hw.Step(1);
    EXPECT_EQ(world().timeScale(), heldByTutorial ? 1 : 0);
    world().SetTimeScale(1);
  }
}

TEST_F(TutorialFramework, ARemovalStepDestroysTheRootAfterItsRealTimeDelay) {
  MakeRoot();
  auto* first = AddGreeting("Paused");
  auto* d = AddStep("End")->AddComponent<DelayDestroy>();
  d->Go = root;
  // Milliseconds, unlike the greeting step's delay in seconds: 500 is half a second, so the root
  // is still there after 0.4 s and gone after 0.6 s.
  d->DelayMilisec = 500;
  Begin();
  // The reference turns false once its object is destroyed, which lets the test ask about the root
  // without touching a dead pointer.
  engine::Ref<GameObject> ref(root);
  first->OnClickChangeState();
  hw.Step(2);
  world().SetTimeScale(0);  // real time drives the removal
  hw.Advance(0.4);
  EXPECT_TRUE(ref);
  hw.Advance(0.2);
  EXPECT_FALSE(ref);
}

TEST_F(TutorialFramework, ATimeDelayStepAdvancesOnRealTime) {
  MakeRoot();
  AddStep("Wait")->AddComponent<TimeDelayTutorialState>()->delay = 1;
  AddStep("Next");
  Begin();
  // The clock is stopped only after the step has been entered. The one-second delay still ends
  // between 0.9 s and 1.1 s, so it can't be counted on game time.
  world().SetTimeScale(0);
  hw.Advance(0.9);
  EXPECT_EQ(Current(), 0);
  hw.Advance(0.2);
  EXPECT_EQ(Current(), 1);
}

TEST_F(TutorialFramework, AStoryTapCompletesTheRevealAndTheNextTapAdvances) {
  MakeRoot();
  GameObject* step = AddStep("Story");
  auto* text = world().CreateObject("Text", step)->AddComponent<engine::Text>();
  text->text = "Once upon a time in a small kitchen";
  auto* reveal = text->gameObject()->AddComponent<VertexRevealAnimation>();
  reveal->m_TextComponent = text;
  auto* story = step->AddComponent<StoryState>();
  story->DisplayText = reveal;
  AddStep("After");
  Begin();
  ASSERT_TRUE(story->isShowingText);
  // While the text is still being revealed, a tap only completes it and clears isShowingText; the
  // step stays current. The tap after that one is what leaves.
  story->OnClickChangeState();
  EXPECT_FALSE(story->isShowingText);
  EXPECT_EQ(Current(), 0);
  story->OnClickChangeState();
  story->OnClickChangeState();
  EXPECT_EQ(Current(), 1);
}

// ---------------------------------------------------------------- dialog messages

TEST_F(TutorialFramework, GreetingStepsSendTheOneSpeakerForms) {
  // An unset portrait leaves the third element out, while a set one adds it. The count covers the
  // dialog type, the text and the optional portrait, in that order.
  struct Case {
    const char* key;
    std::optional<std::string> portrait;
    size_t count;  // elements of the message; 0 = no message
  };
  const Case cases[] = {{"tut_btn_serve", std::nullopt, 2}, {"tut_btn_serve", "", 3}, {"tut_btn_serve", "npc_b", 3}, {"", "npc_b", 0}};
  struct Tap : IMessageHandle {
    std::vector<Message> got;
    void Handle(const Message& m) override { got.push_back(m); }
  } tap;
  MessageManager::Instance()->AddSubcriber(PimMessageType::TutorialDialog, &tap);
  for (const Case& c : cases) {
    tap.got.clear();
    MakeRoot();
    auto* g = AddGreeting("Say");
    g->dialogType = 4;
    g->key = c.key;
    g->npcImage = c.portrait;
    Begin();
    ASSERT_EQ(tap.got.size(), c.count ? 1u : 0u) << c.key;
    if (c.count) {
      EXPECT_EQ(tap.got[0].Count(), c.count);
      EXPECT_EQ(tap.got[0].Get<int>(0), 4);
      // The step translates its key before sending, so the message carries the finished text and a
      // view can show it as it comes.
      EXPECT_EQ(tap.got[0].Get<std::string>(1), engine::Localization::Text(c.key));
      if (c.count == 3) {
        EXPECT_EQ(tap.got[0].Get<std::string>(2), *c.portrait);
      }
    }
    world().DestroyImmediate(root);
  }
  // The handler lives on this function's stack and the bus was given its address, so it has to be
  // removed before the function returns.
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::TutorialDialog, &tap);
}

TEST_F(TutorialFramework, AOneSpeakerViewOpensPulsesAndHidesForOtherTypes) {
  View v = MakeView(3);
  EXPECT_FALSE(v.panel->ActiveSelf());
  // Opening a hidden panel plays Appear and does not pulse. Only the next message, which finds the
  // panel already shown, starts the tween.
  Send(Message::Make(PimMessageType::TutorialDialog, 3, "first", "npc_b"));
  EXPECT_TRUE(v.panel->ActiveSelf());
  EXPECT_EQ(v.anim->CurrentStateName(), "Appear");
  EXPECT_EQ(v.dc->dialog->text, "first");
  EXPECT_EQ(v.dc->NPCImage->sprite, "npc_b");
  EXPECT_FALSE(engine::Tweens::IsTweening(v.pulse));
  Send(Message::Make(PimMessageType::TutorialDialog, 3, "second", "nobody"));
  EXPECT_EQ(v.dc->dialog->text, "second");
  EXPECT_EQ(v.dc->NPCImage->sprite, "npc_a") << "an unknown portrait shows the first";
  EXPECT_TRUE(engine::Tweens::IsTweening(v.pulse)) << "a shown panel pulses";
  world().SetTimeScale(0);  // the pulse and the hide run on real time
  hw.Advance(0.35);
  EXPECT_FLOAT_EQ(v.pulse->localScale.x, 1);
  Send(Message::Make(PimMessageType::TutorialDialog, 3));  // one element: nothing changes
  EXPECT_TRUE(v.panel->ActiveSelf());
  EXPECT_EQ(v.dc->dialog->text, "second");
  // A type other than the view's own hides it. The panel stays active while Disappear plays, 0.3
  // s, and is switched off after that, which the half second below covers.
  Send(Message::Make(PimMessageType::TutorialDialog, -1));
  EXPECT_EQ(v.anim->CurrentStateName(), "Disappear");
  hw.Advance(0.5);
  EXPECT_FALSE(v.panel->ActiveSelf());
}

TEST_F(TutorialFramework, AShowDuringTheHideKeepsTheDialogVisible) {
  View v = MakeView(3);
  Send(Message::Make(PimMessageType::TutorialDialog, 3, "first"));
  // Type 5 is not this view's, so it starts the hide. The new show arrives 0.1 s into the 0.3 s
  // Disappear and must cancel the pending switch-off; the one-second wait below runs well past the
  // moment it would have come.
  Send(Message::Make(PimMessageType::TutorialDialog, 5, "for another view"));
  ASSERT_TRUE(v.dc->Hiding());
  hw.Advance(0.1);
  Send(Message::Make(PimMessageType::TutorialDialog, 3, "again"));
  EXPECT_FALSE(v.dc->Hiding());
  hw.Advance(1);
  EXPECT_TRUE(v.panel->ActiveSelf());
  EXPECT_EQ(v.dc->dialog->text, "again");
}

TEST_F(TutorialFramework, MinusTwoUnsubscribesEveryViewThatHearsItInOneSend) {
  View views[] = {MakeView(0), MakeView(1), MakeView(2)};
  // Each send shows one view and hides the one before it, so after the loop only the third is
  // staying open. All three have still taken the text "shown", which the last check relies on.
  for (int i = 0; i < 3; ++i) Send(Message::Make(PimMessageType::TutorialDialog, i, "shown"));
  // The views unsubscribe while this very message is being delivered. One send has to reach all
  // three even though the subscriber list shrinks under it.
  Send(Message::Make(PimMessageType::TutorialDialog, -2));
  hw.Advance(0.5);
  for (View& v : views) {
    EXPECT_FALSE(v.dc->Subscribed());
    EXPECT_FALSE(v.panel->ActiveSelf());
  }
  for (int i = 0; i < 3; ++i) Send(Message::Make(PimMessageType::TutorialDialog, i, "later"));
  for (View& v : views) {
    EXPECT_FALSE(v.panel->ActiveSelf());
    EXPECT_EQ(v.dc->dialog->text, "shown");
  }
}

TEST_F(TutorialFramework, AConversationViewPlaysEachSpeakersStatus) {
  GameObject* go = world().CreateObject("Conversation");
  auto* cc = go->AddComponent<ConversationDialogController>();
  cc->dialogType = 10;
  GameObject* panel = world().CreateObject("Panel", go);
  cc->dialogPanel = panel;
  cc->dialog = panel->AddComponent<engine::Text>();
  cc->sprNPC = {"npc_a", "npc_b"};
  auto speaker = [&](const char* name, engine::Ref<GameObject>& g, engine::Ref<engine::Animator>& a,
                     engine::Ref<engine::Image>& img, engine::Ref<engine::Image>& off) {
    GameObject* s = world().CreateObject(name, panel);
    auto* anim = s->AddComponent<engine::Animator>();
    // Both speakers use the same state names, the NPC1 ones, on their own animators. Idle is there
    // for the test, as a marker that shows whether a message played anything.
    for (const char* st : {"NPC1Appear", "NPC1Listen", "NPC1AppearListen", "Idle"}) anim->AddState(st, 1);
    img = s->AddComponent<engine::Image>();
    off = world().CreateObject("Off", s)->AddComponent<engine::Image>();
    s->SetActive(false);
    g = s;
    a = anim;
  };
  speaker("NPC1", cc->goNPC1, cc->aniNPC1, cc->NPCImage1, cc->NPCImage1_off);
  speaker("NPC2", cc->goNPC2, cc->aniNPC2, cc->NPCImage2, cc->NPCImage2_off);
  cc->Awake();
  auto say = [&](int s1, const char* p1, int s2, const char* p2) {
    // The full form has six elements: type, text, then a status and a portrait for each of the two
    // speakers. The strings are wrapped so that they are stored as std::string.
    Send(Message::Make(PimMessageType::TutorialDialog, 10, "talk", s1, std::string(p1), s2, std::string(p2)));
  };
  // Status 2 on a speaker not yet shown appears in the listening pose, status 1 appears as the one
  // talking. Repeating the same message below plays nothing for the listener but replays the
  // talker.
  say(2, "npc_a", 1, "npc_b");
  EXPECT_EQ(cc->aniNPC1->CurrentStateName(), "NPC1AppearListen");
  EXPECT_EQ(cc->aniNPC2->CurrentStateName(), "NPC1Appear");
  EXPECT_EQ(cc->NPCImage2->sprite, "npc_b");
  EXPECT_EQ(cc->NPCImage2_off->sprite, "npc_b");
  cc->aniNPC1->Play("Idle");
  cc->aniNPC2->Play("Idle");
  say(2, "npc_a", 1, "npc_b");
  EXPECT_EQ(cc->aniNPC1->CurrentStateName(), "Idle") << "a listening speaker told to listen plays nothing";
  EXPECT_EQ(cc->aniNPC2->CurrentStateName(), "NPC1Appear") << "status 1 appears again";
  // Status 0 takes a speaker off the screen, and an unknown portrait falls back to the first
  // sprite, as in the one-speaker view.
  say(1, "nobody", 0, "npc_b");
  EXPECT_EQ(cc->NPCImage1->sprite, "npc_a");
  EXPECT_FALSE(cc->goNPC2->ActiveSelf());
  EXPECT_EQ(cc->currentStateNPC2, 0);
  Send(Message::Make(PimMessageType::TutorialDialog, 10, "short", 1, std::string("npc_a")));
  EXPECT_TRUE(cc->goNPC1->ActiveSelf());
  EXPECT_FALSE(cc->goNPC2->ActiveSelf()) << "fewer than six elements: no second speaker";
}

// ---------------------------------------------------------------- funnel steps

TEST_F(TutorialFramework, FunnelStepsReportOncePerInstanceAndHideReportsOnEachEnable) {
  VeskEventTap tap(world());
  hw.Step(1);
  GameObject* go = world().CreateObject("Funnel");
  go->SetActive(false);
  auto* f = go->AddComponent<TrackingFunnel>();
  f->priority = 7;
  f->key = "lv1_test";
  auto* h = go->AddComponent<HideTutorialDialog>();
  h->funnelPriority = 8;
  h->funnelKey = "lv1_hide";
  // On, off and on again makes two enables. The funnel step reports on the first and stays silent
  // on the second and on the click, so it counts 1 while the hide step counts 2.
  go->SetActive(true);
  go->SetActive(false);
  go->SetActive(true);
  f->OnClick();
  int once = 0, hides = 0;
  // Both components log under the same event name, so their reports are told apart by the action
  // name.
  for (const auto& e : tap.Named("funnel_log")) {
    once += VeskEventTap::Param(e, "actionName") == "lv1_test";
    hides += VeskEventTap::Param(e, "actionName") == "lv1_hide";
  }
  EXPECT_EQ(once, 1);
  EXPECT_EQ(hides, 2);
  EXPECT_TRUE(f->isTracking);
}

// A dialog over what its step points at goes to the other half of the screen, whole: also
// while its panel is still popping in (scaled down), and when the mirrored place would run
// past the screen's edge.
TEST_F(TutorialFramework, ADialogOverThePointedThingMovesAwayAndStaysWhollyOnScreen) {
  engine::Screen::SetSize(540, 960);
  for (float centre : {100.f, 50.f}) {
    for (float pop : {1.f, 0.8f}) {
      SCOPED_TRACE("centre " + std::to_string(centre) + ", panel scale " + std::to_string(pop));
      MakeRoot();
      root->AddComponent<engine::RectTransform>()->Stretch();
      root->AddComponent<engine::Canvas>();
      View v = MakeView(1);
      v.dc->gameObject()->SetParent(root);
      auto* vrt = v.dc->gameObject()->AddComponent<engine::RectTransform>();
      vrt->sizeDelta = {500, 150};
      // Positions count from the middle of a 960-high screen, so centre - 480 puts the middle of
      // the dialog that many units above the bottom edge. Mirrored, 100 becomes 860 and the
      // 150-high dialog spans 785 to 935. From 50 it would be 910 and reach 985, so it must be
      // held back to 885 at most.
      vrt->SetAnchoredPosition({0, centre - 480});
      v.panel->AddComponent<engine::RectTransform>()->sizeDelta = {500, 150};
      // At 0.8 the panel measures only 120 high. A place worked out from that size could put the
      // centre at 900, and the full dialog would then end at 975, past the edge.
      v.panel->localScale = {pop, pop, 1};
      v.panel->SetActive(true);
      GameObject* step = AddStep("Point");
      step->SetActive(true);
      GameObject* target = world().CreateObject("Fridge", root);
      auto* trt = target->AddComponent<engine::RectTransform>();
      trt->sizeDelta = {74, 74};
      // The target sits at the dialog's own height and within its width of 500, so the two overlap
      // before the move.
      trt->SetAnchoredPosition({-150, centre - 480});
      hw.Step(1);
      PointTutorialAt(step, target);
      hw.Step(1);
      const engine::Rect r = engine::EventSystem::ScreenRectOf(v.dc->gameObject());
      EXPECT_FALSE(r.Overlaps(engine::EventSystem::ScreenRectOf(target)));
      EXPECT_GE(r.y, 0.f);
      EXPECT_LE(r.yMax(), 960.f) << "cut at the top edge";
      EXPECT_GT(r.center().y, 480.f) << "in the upper half";
      world().DestroyImmediate(root);
    }
  }
}
