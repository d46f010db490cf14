/*
 * Exercises small animation and display widgets by building bare objects in a headless world,
 * advancing simulated time and reading back rotation, scale, text, sprite or animator state. A
 * test adds a component, sets its public fields, then steps a frame so that start-up code runs
 * with those values. Timed checks sample just before and just after the expected moment, or
 * halfway through a step, so that frame rounding cannot flip the result. The lock and message
 * tests also use player data and the message bus supplied by the owner fixture.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/Resources.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Skeleton.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "shell/AnimationWidgets.h"
#include "shell/InteractionWidgets.h"
#include "tests/foundation/OwnerFixture.h"
#include "tests/shell/ShellFixture.h"

namespace {

class AnimationWidgets : public OwnerTest {};

TEST_F(AnimationWidgets, RotateTurnsClockwiseAtAHundredDegreesASecond) {
  auto* go = world().CreateObject("Spinner");
  go->AddComponent<Rotate>();
  hw.Step(1);
  // The angle is read after the first frame, so start-up does not count towards the turn. The
  // tolerance of 2 degrees is 0.02 s of turning at 100 degrees a second.
  float start = go->localRotation;
  hw.Advance(1);
  EXPECT_NEAR(go->localRotation - start, -100.f, 2.f);
}

TEST_F(AnimationWidgets, APulseIgnoresASecondPlayAndEndsAtScaleOne) {
  auto* go = world().CreateObject("Icon");
  auto* pulse = go->AddComponent<ScalePulseAnimation>();
  hw.Step(1);
  pulse->PlayAnim();
  hw.Advance(0.1);
  EXPECT_NEAR(go->localScale.x, 1.1f, 0.02f);
  // Called at the 0.1 s peak. A restart here would bring the scale back to about 1.1 at 0.2 s; the
  // uninterrupted pulse is at 0.95 by then, and its flag clears by 0.25 s.
  pulse->PlayAnim();  // ignored
  hw.Advance(0.1);
  EXPECT_NEAR(go->localScale.x, 0.95f, 0.02f);
  EXPECT_TRUE(pulse->isPlayAnim);
  hw.Advance(0.05);
  EXPECT_FALSE(pulse->isPlayAnim);
  // The flag clears before the scale is checked; the extra wait makes sure nothing moves the scale
  // away from exactly 1 afterwards.
  hw.Advance(0.2);
  EXPECT_FLOAT_EQ(go->localScale.x, 1);
}

TEST_F(AnimationWidgets, TextAnimationCyclesItsDotsAndReReadsTheLanguage) {
  auto* go = world().CreateObject("Loading");
  auto* text = go->AddComponent<engine::Text>();
  auto* anim = go->AddComponent<TextAnimation>();
  anim->Time = 0.5f;
  anim->isUseLanguage = true;
  anim->Label = "setting_title";
  anim->OnShowAtStart = true;
  // With Time at 0.5 the samples fall at 0.25, 0.75 and so on up to 3.75 s, each 0.25 s away from
  // a change of text.
  hw.Advance(0.25);  // sample in the middle of each step
  std::vector<std::string> seen{text->text};
  for (int i = 0; i < 7; ++i) {
    hw.Advance(0.5);
    seen.push_back(text->text);
  }
  const std::string t = engine::Localization::Text("setting_title");
  // Dots go 0, 1, 2, 3, 2, 1, 0 and then start over at 0, so the blank step appears twice in a row
  // where the cycle wraps. Spaces pad the suffix to three characters.
  EXPECT_EQ(seen, (std::vector<std::string>{t + "   ", t + ".  ", t + ".. ", t + "...", t + ".. ", t + ".  ", t + "   ",
                                            t + "   "}));
  ASSERT_TRUE(engine::Localization::SetLanguage("fr"));
  // Re-enabling the object is what makes the widget look its label up again and restart from the
  // blank step.
  go->SetActive(false);
  go->SetActive(true);
  hw.Step(1);
  EXPECT_EQ(text->text, engine::Localization::Text("setting_title") + "   ");
  anim->OnHide();
  // One second is two dot steps, enough for a cycle that survived OnHide to write text again.
  hw.Advance(1);
  EXPECT_EQ(text->text, "");
}

TEST_F(AnimationWidgets, StateBehavioursDisableTheAnimatorAndPlayTheNextStateAfterADelay) {
  auto* go = world().CreateObject("Anim");
  auto* animator = go->AddComponent<engine::Animator>();
  auto& idle = animator->AddState("Idle", 1, true);
  auto delay = std::make_shared<RandomDelayAnimatorState>();
  delay->maxDelay = 0.2f;
  idle.behaviours.push_back(delay);
  animator->AddState("Appear", 1, true);
  auto& off = animator->AddState("Off", 1, true);
  off.tag = "Disable";
  off.behaviours.push_back(std::make_shared<AutoDisableAnimator>());
  hw.Step(1);
  ASSERT_TRUE(animator->Play("Idle"));
  // The random delay is at most 0.2 s, so 0.25 s is past it whatever value was drawn.
  hw.Advance(0.25);
  EXPECT_EQ(animator->CurrentStateName(), "Appear");
  // The behaviour keeps a reference to the animator whose state it was entered on.
  EXPECT_EQ(delay->animator.Get(), animator);
  ASSERT_TRUE(animator->Play("Off"));
  hw.Step(2);
  EXPECT_FALSE(animator->Enabled());
}

TEST_F(AnimationWidgets, SkeletonControllerPlaysPausesResumesAndSkins) {
  auto* go = world().CreateObject("Chef");
  auto* skel = go->AddComponent<engine::SkeletonAnimation>();
  auto* ctl = go->AddComponent<SkeletonUiAnimationController>();
  ctl->originTimeScale = 1.5f;
  hw.Step(1);
  ctl->PlayAnimation("wave", true, 2);
  EXPECT_EQ(ctl->currentAnim, "wave");
  ASSERT_NE(skel->GetCurrent(0), nullptr);
  // The speed argument lands on the track's own time scale. Pause and Resume work on the
  // skeleton-wide scale instead, and Resume restores originTimeScale (1.5), not 1.
  EXPECT_FLOAT_EQ(skel->GetCurrent(0)->timeScale, 2);
  ctl->Pause();
  EXPECT_FLOAT_EQ(skel->timeScale, 0);
  ctl->Resume();
  EXPECT_FLOAT_EQ(skel->timeScale, 1.5f);
  ctl->SetMachineSkin("summer");
  EXPECT_EQ(skel->Skin(), "summer");
}

TEST_F(AnimationWidgets, TaskAndLevelLocksShowObjectsOnlyWhenReached) {
  // One row for both widgets. With withLevel set, the player's level decides; otherwise the
  // finished task does.
  struct Case {
    bool withLevel;
    int level;
    bool taskDone, shown;
  };
  Data().Level = 3;
  // The player is at level 3, so a required level of 3 already shows the object and 4 hides it:
  // the comparison is inclusive. Both level rows leave the task undone, which proves that the task
  // is not needed there.
  for (const Case& c : {Case{true, 3, false, true}, Case{true, 4, false, false}, Case{false, 0, true, true},
                        Case{false, 0, false, false}}) {
    Data().DoneTasks.clear();
    if (c.taskDone) Data().DoneTasks.push_back("0_1_1");
    auto* a = world().CreateObject("Unlock");
    auto* u = a->AddComponent<UnlockWithTask>();
    u->WithLevel = c.withLevel;
    u->Level = c.level;
    auto* b = world().CreateObject("Timeline");
    b->AddComponent<engine::TimelinePlayer>();
    auto* t = b->AddComponent<InteractiveTimeLine>();
    t->WithLevel = c.withLevel;
    t->Level = c.level;
    hw.Step(1);
    EXPECT_EQ(a->ActiveSelf(), c.shown);
    EXPECT_EQ(b->ActiveSelf(), c.shown);
    world().Destroy(a);
    world().Destroy(b);
    hw.Step(1);
  }
}

TEST_F(AnimationWidgets, GrayAllImageGraysOnceAndUndoesAlways) {
  auto* go = world().CreateObject("Card");
  go->AddComponent<engine::Image>();
  auto* child = world().CreateObject("Icon", go)->AddComponent<engine::Image>();
  auto* gray = go->AddComponent<GrayAllImage>();
  gray->DoGray();
  EXPECT_EQ(child->material, "gray");
  // Added after the first DoGray, this image reveals whether a second call walks the children
  // again.
  auto* later = world().CreateObject("Later", go)->AddComponent<engine::Image>();
  gray->DoGray();  // already gray: the new image stays normal
  EXPECT_EQ(later->material, "");
  gray->UndoGray();
  EXPECT_EQ(child->material, "");
  EXPECT_EQ(gray->Status, -991);
}

TEST_F(AnimationWidgets, ScrollSnapMovesToTheNamedElementAndADragCancelsIt) {
  auto* view = world().CreateObject("View");
  view->AddComponent<engine::RectTransform>();
  auto* panel = world().CreateObject("Panel", view);
  auto* prt = panel->AddComponent<engine::RectTransform>();
  for (int i = 0; i < 3; ++i) {
    auto* e = world().CreateObject("E" + std::to_string(i), panel);
    e->AddComponent<engine::RectTransform>()->SetAnchoredPosition({600.f * static_cast<float>(i), 0});
  }
  auto* snap = view->AddComponent<ScrollSnapController>();
  snap->panel = prt;
  snap->content = prt;
  hw.Step(1);
  // Elements stand at x = 0, 600 and 1200. Beyond the first, the stored distance is x less 250,
  // giving 350 and 950; the first is 0, not -250.
  ASSERT_EQ(snap->goDistance, (std::vector<int>{0, 350, 950}));
  snap->MoveToObject("E2");
  hw.Advance(3);
  EXPECT_FALSE(snap->ForceToMove);
  // The panel moves left to bring an element into view, so E2's distance of 950 becomes x = -950.
  EXPECT_NEAR(prt->anchoredPosition().x, -950, 20);
  snap->MoveToObject("nobody");  // keeps E2
  EXPECT_EQ(snap->minGoNum, 2);
  snap->MoveToObject("E0");
  // Two frames put the panel on its way to E0, so the drag interrupts a live move. Ending the drag
  // must not resume it: x stays put for the following second.
  hw.Step(2);
  snap->StarDrag();
  float x = prt->anchoredPosition().x;
  snap->EndDrag();
  hw.Advance(1);
  EXPECT_FLOAT_EQ(prt->anchoredPosition().x, x);
}

TEST_F(AnimationWidgets, VersionTextAndDelayedMessage) {
  auto* go = world().CreateObject("Version");
  auto* text = go->AddComponent<engine::Text>();
  go->AddComponent<VersionText>();
  BusRecorder bus;
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnUpdatePlayerProfile, &bus);
  auto* d = world().CreateObject("Later")->AddComponent<DelaySendMessage>();
  d->delay = 1;
  d->pimMessageType = PimMessageType::OnUpdatePlayerProfile;
  hw.Step(1);
  EXPECT_EQ(text->text, "Ver " + engine::Device::AppVersion());
  hw.Advance(0.9);
  EXPECT_EQ(bus.Count(PimMessageType::OnUpdatePlayerProfile), 0);
  hw.Advance(0.2);
  EXPECT_EQ(bus.Count(PimMessageType::OnUpdatePlayerProfile), 1);
  // The recorder lives on this test's stack, so it has to leave the bus before it goes out of
  // scope, or the manager would keep a dangling pointer.
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnUpdatePlayerProfile, &bus);
}

}  // namespace
