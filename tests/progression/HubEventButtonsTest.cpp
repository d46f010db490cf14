/*
 * Tests the event buttons of the hub's main state: when a button, its notification dot and its
 * countdown are shown, and what a tap on it opens. A test sets event flags and end times on the
 * LiveopsController and points in the save data, then calls CheckEvent, which decides on buttons
 * and dots, and UpdateEventTimes, which writes the remaining time and notices an event that has
 * run out. CheckEvent goes first because it sets the state's own running flags that the countdown
 * depends on. Later tests open the real panels and tutorials from registered templates and check
 * that claims made there come back to the hub's buttons.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "engine/ui/EventSystem.h"
#include "liveops/EventAchievementPanelController.h"
#include "liveops/EventCollectPanelController.h"
#include "liveops/LiveopsController.h"
#include "liveops/LiveopsTemplates.h"
#include "progression/CameraFurnitureFocus.h"
#include "services/APIController.h"
#include "shell/UIController.h"
#include "shell/tutorial/TutorialStates.h"
#include "shell/tutorial/TutorialTemplates.h"
#include "engine/anim/StateMachine.h"
#include "engine/ui/Canvas.h"
#include "tests/progression/HubFixture.h"

namespace {

// The hub's main state with its event buttons and the live-ops hub it reads.
class HubEventButtons : public HubTest {
 protected:
  LiveopsController* lo = nullptr;
  APIController* api = nullptr;

  // Both controllers are placed under Boot before the hub starts, so they are there when the main
  // state first looks at its events.
  void AddBeforeStart() override {
    HubTest::AddBeforeStart();
    auto* boot = world().FindByPath("Boot");
    lo = world().CreateObject("LiveopsController", boot)->AddComponent<LiveopsController>();
    api = world().CreateObject("APIController", boot)->AddComponent<APIController>();
  }
  // Makes a hidden button, so a test that finds it shown knows the hub did it. When time is given,
  // a text is created under the button and stored straight into the state's field behind the
  // pointer; the lock button has no countdown and passes null.
  engine::Ref<engine::GameObject> Button(const char* name, engine::Ref<engine::Text>* time) {
    auto* go = world().CreateObject(name, state->gameObject());
    go->SetActive(false);
    if (time) *time = world().CreateObject("Time", go)->AddComponent<engine::Text>();
    return go;
  }
  engine::Ref<engine::GameObject> Dot(engine::GameObject* on) {
    auto* d = world().CreateObject("Dot", on);
    d->SetActive(false);
    return d;
  }
  // The base set-up runs first because it provides the state whose fields are filled here.
  void SetUp() override {
    HubTest::SetUp();
    state->goBtnEventCollect = Button("Collect", &state->txtEventCollectTime);
    state->goBtnEventLB = Button("LB", &state->txtEventLBTime);
    state->goBtnEventRush = Button("Rush", &state->txtEventRushTime);
    state->goBtnEventAchievement = Button("Achievement", &state->txtEventAchievementTime);
    state->goBtnEvent1001 = Button("Event1001", &state->txtEvent1001);
    state->goBtnEvent1001Lock = Button("Event1001Lock", nullptr);
    // The ranking texts sit one level deeper, inside a badge. Each pair holds the button and the
    // address of the state's field that receives the text.
    for (auto [btn, top] : {std::pair{state->goBtnEventLB.Get(), &state->txtLBTop},
                            std::pair{state->goBtnEventRush.Get(), &state->txtRushTop}})
      *top = world().CreateObject("Top", world().CreateObject("Badge", btn))->AddComponent<engine::Text>();
    state->goEventCollectNotif = Dot(state->goBtnEventCollect.Get());
    state->goEventRushNotif = Dot(state->goBtnEventRush.Get());
    state->goEventAchievementNotif = Dot(state->goBtnEventAchievement.Get());
    // These limits drive the dot tests: the collect event has two rewards, at 10 and 20 points,
    // and the achievement event has one, at 5.
    lo->EventCollectConfig.RewardThresholds = {{10, {}}, {20, {}}};
    lo->EventAchievementConfig.RewardThresholds = {{5, {}}};
  }
  // A time the given number of seconds from now, on the UTC or the local clock; a negative number
  // gives a moment already past. The clock has to match the one the event is measured by: the
  // ranking and rush ends use UTC, the others local time.
  static engine::DateTime In(double seconds, bool utc) {
    const engine::DateTime now = utc ? engine::Wall::UtcNow() : engine::Wall::LocalNow();
    return engine::DateTime::FromSeconds(now.ToSeconds() + seconds);
  }
  bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->ActiveSelf(); }
};

// The two largest units are shown and the rest is cut off, not rounded: 93630 s reads "1d 2h",
// 10861 s reads "3h 1m", 59.5 s reads "00:59" and 0.4 s reads "00:00".
TEST_F(HubEventButtons, CountdownsShowDaysAndHoursOrMinutesAndSeconds) {
  struct Case {
    double left;
    const char* text;
  };
  api->DiffTime = 3600;  // the server runs an hour ahead of the device's UTC
  for (const Case& c : {Case{86400 + 2 * 3600 + 30, "1d 2h"}, Case{59.5, "00:59"}, Case{3 * 3600 + 61, "3h 1m"},
                        Case{0.4, "00:00"}}) {
    SCOPED_TRACE(c.text);
    lo->IsInCollectEvent = lo->IsInLBEvent = lo->IsInEvent1001 = true;
    lo->CollectEndTime = In(c.left, false);
    lo->Event1001EndTime = In(c.left, false);
    // The server clock is 3600 s ahead, so the end must lie an hour further off in device UTC to
    // leave the same time: c.left + 3600 - 3600 = c.left.
    lo->LBEndTime = In(c.left + 3600, true);
    state->CheckEvent();
    state->UpdateEventTimes();
    EXPECT_EQ(state->txtEventCollectTime->text, c.text);
    EXPECT_EQ(state->txtEventLBTime->text, c.text) << "ranking on server time";
    EXPECT_EQ(state->txtEvent1001->text, c.text);
    EXPECT_TRUE(Shown(state->goBtnEventCollect));
    EXPECT_TRUE(Shown(state->goBtnEventLB));
    EXPECT_TRUE(Shown(state->goBtnEvent1001));
  }
}

TEST_F(HubEventButtons, TheLoopCountsDownEverySecondWhileTheHubIsShown) {
  lo->IsInCollectEvent = true;
  // The extra half second keeps the readings away from a change of second: just under 61.5 s shows
  // "01:01", and two seconds later about 59.5 s shows "00:59".
  lo->CollectEndTime = In(61.5, false);
  // Hiding and showing the hub starts its countdown loop anew, now with the collect event running.
  state->gameObject()->SetActive(false);
  state->gameObject()->SetActive(true);
  hw.Step(1);
  EXPECT_EQ(state->txtEventCollectTime->text, "01:01");
  hw.Advance(2);
  EXPECT_EQ(state->txtEventCollectTime->text, "00:59");
}

// Running out always hides the button here, but the end popup is marked only when the collect
// cheat is off.
TEST_F(HubEventButtons, AnEventThatRunsOutHidesItsButtonAndMarksItsEndPopup) {
  struct Case {
    bool cheat;
    bool pending;
  };
  for (const Case& c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.cheat ? "collect cheat on" : "plain");
    // Cleared for each case, or the mark left by the first would make the second look marked too.
    lo->IsShowEndCollect = false;
    lo->IsCheatShowCollect = c.cheat;
    lo->IsInCollectEvent = true;
    lo->CollectEndTime = In(1.5, false);
    state->CheckEvent();
    state->UpdateEventTimes();
    EXPECT_TRUE(Shown(state->goBtnEventCollect));
    // Moves the wall clock past the 1.5 s left; the update is then called directly and not left to
    // the hub's loop.
    hw.wall().Advance(3);
    state->UpdateEventTimes();
    EXPECT_FALSE(Shown(state->goBtnEventCollect));
    EXPECT_FALSE(state->isInCollectEvent);
    EXPECT_EQ(lo->IsShowEndCollect, c.pending);
  }
  // A rush that runs out marks its popup unless it was ended by its claim.
  lo->IsInRushEvent = true;
  lo->RushEndTime = In(-5, true);
  state->CheckEvent();
  state->UpdateEventTimes();
  EXPECT_TRUE(lo->IsShowEndRush);
}

// The dot appears at exactly 1000 points and not at 999, while the button and the rank are shown
// in both cases. Once the rush is marked as ended in the save, the button goes away even though
// its end time is still an hour off.
TEST_F(HubEventButtons, TheRushDotNeedsAThousandPointsAndAnEndedRushReadsCompleted) {
  lo->IsInRushEvent = true;
  lo->RushEndTime = In(3600, true);
  api->IsLoadedLBData = true;
  api->LeaderboardRunningData.top = 7;
  for (int points : {999, 1000}) {
    Data().LiveopsData.LBPoint = points;
    state->CheckEvent();
    EXPECT_EQ(Shown(state->goEventRushNotif), points >= 1000) << points;
    EXPECT_TRUE(Shown(state->goBtnEventRush));
    EXPECT_EQ(state->txtRushTop->text, "7");
  }
  Data().LiveopsData.IsEndRush = true;
  state->CheckEvent();
  EXPECT_FALSE(Shown(state->goBtnEventRush));
  EXPECT_FALSE(Shown(state->goEventRushNotif));
  EXPECT_EQ(state->txtEventRushTime->text, "Completed");
  EXPECT_FALSE(state->isInRushEvent) << "its countdown stops";
}

// The saved threshold counts the rewards already claimed and so points at the next one. With 15
// points and one claim the next limit is 20, so there is no dot but the button stays. With two
// claims nothing is left, and the button is hidden whatever the points. The achievement event has
// a single reward, so one claim is enough to hide its button.
TEST_F(HubEventButtons, CollectAndAchievementDotsFollowTheirThresholds) {
  lo->IsInCollectEvent = lo->IsInAchievementEvent = true;
  lo->CollectEndTime = lo->AchievementEndTime = In(3600, false);
  auto& d = Data().LiveopsData;
  struct Case {
    int collectPoint, collectThreshold, achievementPoint, achievementThreshold;
    bool collectDot, collectButton, achievementDot, achievementButton;
  };
  for (const Case& c : {Case{9, 0, 4, 0, false, true, false, true}, Case{10, 0, 5, 0, true, true, true, true},
                        Case{15, 1, 9, 1, false, true, false, false}, Case{99, 2, 0, 1, false, false, false, false}}) {
    SCOPED_TRACE(::testing::Message() << c.collectPoint << "/" << c.collectThreshold);
    d.CollectPoint = c.collectPoint;
    d.CollectThreshold = c.collectThreshold;
    d.AchievementPoint = c.achievementPoint;
    d.AchievementThreshold = c.achievementThreshold;
    state->CheckEvent();
    EXPECT_EQ(Shown(state->goEventCollectNotif), c.collectDot);
    EXPECT_EQ(Shown(state->goBtnEventCollect), c.collectButton);
    EXPECT_EQ(Shown(state->goEventAchievementNotif), c.achievementDot);
    EXPECT_EQ(Shown(state->goBtnEventAchievement), c.achievementButton);
    if (!c.collectButton) {
      EXPECT_EQ(state->txtEventCollectTime->text, "Completed");
    }
  }
}

// Claims made in the panels the hub opens redraw the hub's dots and stop an ended countdown.
TEST_F(HubEventButtons, ClaimsFromTheHubsPanelsClearItsDotsAndAnEndedCountdown) {
  // The panels are cloned from the catalogue, so their templates must be registered before a
  // button is tapped.
  LiveopsTemplates::Register(world().GetCatalogue());
  lo->IsInCollectEvent = lo->IsInAchievementEvent = true;
  lo->CollectEndTime = lo->AchievementEndTime = In(3600, false);
  auto& d = Data().LiveopsData;
  struct Case {
    int point;
    bool ended;
  };
  // The cases build on each other. At 15 points opening the panel claims the reward at 10, and the
  // one at 20 is still open, so the button stays. At 25 points the second reward is claimed as
  // well, which ends the event for this player.
  for (const Case& c : {Case{15, false}, Case{25, true}}) {
    SCOPED_TRACE(c.point);
    d.CollectPoint = c.point;
    state->CheckEvent();
    state->UpdateEventTimes();
    ASSERT_TRUE(Shown(state->goEventCollectNotif));
    state->OnClickEventCollectBtn();
    hw.Step(2);
    auto* panel = world().FindObjectOfType<EventCollectPanelController>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(Shown(state->goEventCollectNotif)) << "nothing left to claim";
    EXPECT_EQ(Shown(state->goBtnEventCollect), !c.ended);
    // Time for the one-second loop to run again: it must not write a countdown over "Completed".
    hw.Advance(2);
    if (c.ended) {
      EXPECT_EQ(state->txtEventCollectTime->text, "Completed") << "the countdown stopped";
    } else {
      EXPECT_EQ(state->txtEventCollectTime->text.find("Completed"), std::string::npos);
    }
    // The panel is closed and given a second to go, so that the next search finds the newly opened
    // one.
    panel->OnHide();
    hw.Advance(1);
  }
  // The achievement threshold's claim button, tapped through the event system.
  d.AchievementPoint = 5;
  state->CheckEvent();
  ASSERT_TRUE(Shown(state->goEventAchievementNotif));
  state->OnClickEventAchievementBtn();
  hw.Step(2);
  auto* panel = world().FindObjectOfType<EventAchievementPanelController>();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->markers.size(), 1u);
  // Unlike the collect panel, which claims on opening, this one waits for a tap on the marker of
  // the reached threshold.
  auto* claim = panel->markers[0].Get()->btnClaim.Get();
  ASSERT_TRUE(claim && claim->ActiveInHierarchy());
  ASSERT_TRUE(engine::EventSystem::current().Click(claim));
  hw.Step(1);
  EXPECT_EQ(d.AchievementThreshold, 1);
  EXPECT_FALSE(Shown(state->goEventAchievementNotif));
  EXPECT_FALSE(Shown(state->goBtnEventAchievement));
  hw.Advance(2);
  EXPECT_EQ(state->txtEventAchievementTime->text, "Completed");
}

// The achievement panel's first opening in an event opens its tutorial over the panel: the
// missions, then the reward strip, each framed; the flag is saved and a second opening shows none.
TEST_F(HubEventButtons, TheAchievementPanelsFirstOpeningShowsItsTutorialOnce) {
  LiveopsTemplates::Register(world().GetCatalogue());
  // The tutorial has templates of its own, needed because the panel opens it by itself.
  TutorialTemplates::Register(world().GetCatalogue());
  lo->IsInAchievementEvent = true;
  lo->AchievementEndTime = In(3600, false);
  state->CheckEvent();
  state->OnClickEventAchievementBtn();
  hw.Step(3);
  auto* panel = world().FindObjectOfType<EventAchievementPanelController>();
  ASSERT_NE(panel, nullptr);
  auto* tut = world().FindObjectOfType<TutorialRoot>();
  ASSERT_NE(tut, nullptr) << "the tutorial opened with the panel";
  auto* machine = tut->gameObject()->GetComponentInChildren<engine::StateMachine>();
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ(machine->CurrentStateName(), "Missions");
  // While the tutorial runs, the panel's canvas is sorted below it; after the last tap the panel
  // is expected at or above that order again.
  EXPECT_LT(panel->gameObject()->GetComponent<engine::Canvas>()->sortingOrder, TutorialTemplates::kSortingOrder)
      << "the panel lies under the tutorial";
  // Compares the frame and its target as screen points with a tolerance of 1.5 on both axes. It
  // gives false when the current state has no visible frame.
  auto frameOver = [&](engine::GameObject* target) {
    engine::GameObject* frame = machine->CurrentState()->Find("FocusFrame");
    if (!frame || !frame->ActiveInHierarchy()) return false;
    const engine::Vec2 a = engine::EventSystem::ScreenPointOf(frame), b = engine::EventSystem::ScreenPointOf(target);
    return std::abs(a.x - b.x) < 1.5f && std::abs(a.y - b.y) < 1.5f;
  };
  EXPECT_TRUE(frameOver(panel->tfMissions.Get()));
  auto disk = OnDisk();
  ASSERT_NE(disk, nullptr);
  // The flag is already on disk while the first state is showing, so it does not depend on the
  // tutorial being finished.
  EXPECT_TRUE(disk->LiveopsData.IsShowAchievementTut);
  // Taps the current state's continue area and leaves half a second for the change. An ASSERT that
  // fails in here leaves only the lambda, so the state is checked again after the first call.
  auto tapOn = [&] {
    engine::GameObject* dim = machine->CurrentState()->Find("TapToContinue");
    ASSERT_TRUE(dim && dim->ActiveInHierarchy());
    ASSERT_TRUE(engine::EventSystem::current().Click(dim));
    hw.Advance(0.5);
  };
  tapOn();
  ASSERT_EQ(machine->CurrentStateName(), "Rewards");
  hw.Step(2);
  EXPECT_TRUE(frameOver(panel->tfStrip.Get()));
  tapOn();
  hw.Advance(0.5);
  EXPECT_EQ(world().FindObjectOfType<TutorialRoot>(), nullptr);
  EXPECT_GE(panel->gameObject()->GetComponent<engine::Canvas>()->sortingOrder, TutorialTemplates::kSortingOrder) << "the panel is back on top";
  // The game must run at normal speed once the tutorial is gone.
  EXPECT_EQ(world().timeScale(), 1);
  panel->OnHide();
  hw.Advance(1);
  state->OnClickEventAchievementBtn();
  hw.Step(3);
  EXPECT_NE(world().FindObjectOfType<EventAchievementPanelController>(), nullptr);
  EXPECT_EQ(world().FindObjectOfType<TutorialRoot>(), nullptr) << "shown once an event";
}

// The lock button needs level 2 or higher, an event that is not running and a zone other than 6.
// The loop leaves the level at 3, so the checks after it show the zone and the running event
// hiding the button, not the level.
TEST_F(HubEventButtons, TheLockedDiceButtonShowsFromLevelTwoAndItsToastSaysSeven) {
  for (int level : {1, 2, 3}) {
    Data().Level = level;
    state->CheckEvent();
    EXPECT_EQ(Shown(state->goBtnEvent1001Lock), level >= 2) << level;
  }
  Data().LiveopsData.Event1001.Zone = 6;  // the event is over
  state->CheckEvent();
  EXPECT_FALSE(Shown(state->goBtnEvent1001Lock));
  Data().LiveopsData.Event1001.Zone = 0;
  lo->IsInEvent1001 = true;
  state->CheckEvent();
  EXPECT_FALSE(Shown(state->goBtnEvent1001Lock));
  EXPECT_TRUE(Shown(state->goBtnEvent1001));

  auto* ui = world().CreateObject("UI")->AddComponent<UIController>();
  auto* toast = world().CreateObject("Toast");
  world().CreateObject("Text", toast)->AddComponent<engine::Text>();
  toast->SetActive(false);
  ui->goNotification = toast;
  hw.Step(1);
  state->OnClickEvent1001BtnLock();
  ASSERT_TRUE(toast->ActiveSelf());
  EXPECT_NE(toast->GetComponentInChildren<engine::Text>(true)->text.find("level 8"), std::string::npos);
  // The text is a pattern with a placeholder; a "{0}" left in it would mean the level was never
  // filled in.
  EXPECT_EQ(toast->GetComponentInChildren<engine::Text>(true)->text.find("{0}"), std::string::npos);
}

TEST_F(HubEventButtons, TheDiceTutorialCameraGoesToTheZonesSpot) {
  auto* camTarget = world().CreateObject("CameraTarget");
  // At this speed the longest glide, 15 units, takes 0.15 s, so the time before the camera arrives
  // is nearly all waiting.
  camTarget->AddComponent<CameraFurnitureFocus>()->speed = 100;
  state->listPosEvent1001 = {{0, 0, 0}, {10, 0, 0}, {20, 1, 0}};
  struct Case {
    int zone;
    float x;
  };
  // Zones count from 1 while the list counts from 0: zone 3 takes the third spot, x = 20. Zone 9
  // lies outside the list and ends at x = 0, like the first spot.
  for (const Case& c : {Case{3, 20}, Case{1, 0}, Case{2, 10}, Case{9, 0}}) {
    SCOPED_TRACE(c.zone);
    // Starts away from all three spots, so reaching x = 0 also needs a real move.
    camTarget->localPosition = {5, 5, 0};
    Data().LiveopsData.Event1001.Zone = c.zone;
    EXPECT_TRUE(state->CheckEvent1001Tutorial(true));
    hw.Advance(0.7);
    EXPECT_FLOAT_EQ(camTarget->localPosition.x, 5) << "the camera waits for the zoom";
    hw.Advance(1.5);
    EXPECT_NEAR(camTarget->localPosition.x, c.x, 1e-3);
  }
  // Without force: only while the event runs and no move was made yet.
  Data().LiveopsData.Event1001.Zone = 1;
  lo->IsInEvent1001 = false;
  EXPECT_FALSE(state->CheckEvent1001Tutorial(false));
  lo->IsInEvent1001 = true;
  Data().LiveopsData.Event1001.Step = 2;
  EXPECT_FALSE(state->CheckEvent1001Tutorial(false));
  Data().LiveopsData.Event1001.Step = 0;
  EXPECT_TRUE(state->CheckEvent1001Tutorial(false));
}

// The first call clones the tutorial and records its name among the finished ones, both in memory
// and in the save; the second call finds it there and clones nothing.
TEST_F(HubEventButtons, TheDiceFurnitureTutorialRunsOnce) {
  int clones = 0;
  world().GetCatalogue().RegisterTemplate(state->pfTutDecorationEvent1001, [&](engine::GameObject&) { ++clones; });
  state->CheckTutDecorationEvent1001Tutorial();
  state->CheckTutDecorationEvent1001Tutorial();
  EXPECT_EQ(clones, 1);
  EXPECT_TRUE(dc->IsDoneTutorial("tut_decor_event_1001"));
  auto disk = OnDisk();
  ASSERT_NE(disk, nullptr);
  EXPECT_NE(std::find(disk->Tutorials.begin(), disk->Tutorials.end(), "tut_decor_event_1001"), disk->Tutorials.end());
}

}  // namespace
