/*
 * Plays the real hub and board scenes on a headless screen and checks that the small widgets
 * placed in them do their work: spinning, pulsing, scrolling, graying, unlocking and handing over
 * from one popup to the next. The fixture counts the OnLoadingCompleted messages since the last
 * boot, and tests wait on that count before they look at a scene. A test that needs an older
 * player edits the save of a first run and restarts, so the run under test loads the edited save.
 * Taps go through the event system at the object's place on the screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateMachine.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/DataController.h"
#include "engine/Prefs.h"
#include "foundation/DecorationState.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "progression/DecorationDataController.h"
#include "progression/DecorationItem.h"
#include "progression/DecorationSkinPanel.h"
#include "shell/AnimationWidgets.h"
#include "shell/CanvasFit.h"
#include "shell/CurveMove.h"
#include "shell/InteractionWidgets.h"
#include "shell/RenderAids.h"
#include "shell/RewardPanelController.h"
#include "shell/SceneController.h"
#include "liveops/EventIntroPanelController.h"
#include "liveops/LiveopsController.h"
#include "shop/Pack.h"
#include "shop/ShopPanelController.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/GameBoot.h"

namespace {

// Notes the time of each message it gets, though the tests read only how many there are. It is
// subscribed by address, so it has to be unsubscribed before it is destroyed.
struct Recorder : IMessageHandle {
  std::vector<double> at;
  void Handle(const Message&) override { at.push_back(engine::Time::time()); }
};

// The game from its boot scene into the hub, for a player past the first-run tutorial (which
// pauses the hub).
class WidgetPlacement : public HeadlessTest {
 protected:
  Recorder arrivals;
  void TearDown() override {
    // The check for null covers a test that ends with no message manager alive.
    if (auto* mm = MessageManager::Instance()) mm->RemoveSubcriber(PimMessageType::OnLoadingCompleted, &arrivals);
  }
  void Boot() {
    engine::Screen::SetSize(540, 960);
    BootGame(world());
    // Counting starts again with each boot, so the first arrival after a restart is number 1 once
    // more.
    arrivals.at.clear();
    MessageManager::Instance()->AddSubcriber(PimMessageType::OnLoadingCompleted, &arrivals);
  }
  // Here n is the total since the last Boot, not a number of further arrivals: a move from the hub
  // to the board waits for 2. It gives up after 1200 frames, and one arrival too many fails as
  // well. The five extra frames let the new scene run a little before a test looks at it.
  void WaitForArrival(size_t n) {
    for (int i = 0; i < 60 * 20 && arrivals.at.size() < n; ++i) hw.Step(1);
    ASSERT_EQ(arrivals.at.size(), n);
    hw.Step(5);
  }
  // `prepare` changes the first run's save before the next start.
  template <class F>
  void BootPastFirstRun(F prepare) {
    // The first run exists only to make a save that can be edited. SaveDataAndWait has to succeed
    // before the restart, or the second run would not start from the edited data.
    Boot();
    WaitForArrival(1);
    auto* dc = DataController::Instance();
    dc->AddDoneTutorial("10000000");
    prepare(*dc);
    ASSERT_TRUE(dc->SaveDataAndWait(false));
    hw.Restart();
    Boot();
    WaitForArrival(1);
    // A time scale of 1 shows that nothing has paused the hub; the waits in the tests count on a
    // running clock.
    ASSERT_EQ(engine::Time::timeScale(), 1.0);
  }
  void BootPastFirstRun() {
    BootPastFirstRun([](DataController&) {});
  }
  RewardPanelController* OpenRewards(std::vector<KeyValue> items) {
    Pack pack;
    pack.Items = std::move(items);
    auto* p = RewardPanelController::Spawn(pack, false);
    hw.Step(1);
    return p;
  }
  // Steps no frames itself. What the click handler sets directly can be checked at once, but
  // anything animated needs the clock moved first.
  void Tap(engine::GameObject* go) { engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(go)); }
};

TEST_F(WidgetPlacement, TheRewardPopupSpinsItsShineGuardsItsClaimRestsItsAnimatorAndPulsesThePlayButton) {
  BootPastFirstRun();
  auto* popup = OpenRewards({{"Coin", "5"}, {"1_1_2", "1"}});
  ASSERT_NE(popup, nullptr);
  engine::GameObject* root = popup->gameObject();
  // The shine behind each reward turns.
  auto* shine = root->GetComponentInChildren<Rotate>();
  ASSERT_NE(shine, nullptr);
  const float before = shine->gameObject()->localRotation;
  hw.Step(30);
  // Thirty frames are half a second, so the shine turns at about 100 degrees a second. The
  // absolute value accepts either direction.
  EXPECT_NEAR(std::fabs(shine->gameObject()->localRotation - before), 50.f, 3.f);
  // The claim waits a second, so a tap meant for what was underneath does not claim.
  engine::GameObject* claim = root->Find("BtnClaim");
  ASSERT_NE(claim, nullptr);
  EXPECT_FALSE(claim->GetComponent<engine::Button>()->interactable);
  Tap(claim);
  EXPECT_FALSE(popup->hasClaimReward);
  // About half a second has passed since the popup opened; with 0.6 s more the total is about 1.1
  // s, just over the claim's wait.
  hw.Advance(0.6);
  EXPECT_TRUE(claim->GetComponent<engine::Button>()->interactable);
  // Grown in, the popup's animator rests.
  auto* anim = root->GetComponent<engine::Animator>();
  EXPECT_FALSE(anim->Enabled());
  // The close plays its disappearance and the item lands on the play button, which pulses.
  engine::GameObject* play = world().FindByPath("DecorationScene/MainCanvas/MainMenuState/BottomRegion/BtnPlay");
  ASSERT_NE(play, nullptr);
  ASSERT_NE(play->GetComponent<ScalePulseAnimation>(), nullptr);
  const float rest = play->localScale.x;
  Tap(claim);
  EXPECT_TRUE(popup->hasClaimReward);
  // The animator was switched off while at rest, so it has to be on again for the disappearance to
  // play.
  EXPECT_TRUE(anim->Enabled());
  EXPECT_EQ(anim->CurrentStateName(), "Disappear");
  // The pulse comes and goes within these three seconds, so its peak is sampled in each frame. It
  // is measured against the scale at rest: 1.05 means five percent larger, whatever size the
  // button has in the scene. At the end the scale must be back where it was.
  float biggest = 0;
  for (int i = 0; i < 60 * 3; ++i) {
    hw.Step(1);
    biggest = std::max(biggest, play->localScale.x / rest);
  }
  EXPECT_GT(biggest, 1.05f);
  EXPECT_NEAR(play->localScale.x, rest, 1e-3f);
}

TEST_F(WidgetPlacement, WithTheShopOpenTheRewardsFlyToTheShopsCounters) {
  BootPastFirstRun([](DataController& dc) { dc.GetGameData()->Level = 6; });
  auto* shop = ShopPanelController::Spawn("CoinShop");
  ASSERT_NE(shop, nullptr);
  hw.Advance(0.5);
  ASSERT_TRUE(shop->tfCoin && shop->tfRuby);
  auto* popup = OpenRewards({{"Coin", "5"}, {"Gem", "2"}});
  ASSERT_NE(popup, nullptr);
  // Waits out the second in which the claim is guarded before closing the popup.
  hw.Advance(1.1);
  popup->OnClickClose();
  hw.Advance(0.5);
  // Half a second after the close the rewards are still in flight, so their CurveMove components
  // can be found and their destinations compared with the two counters. Only x and y count, and
  // near adds 1 for a match and 0 otherwise.
  int toCoin = 0, toGem = 0;
  for (auto* move : world().FindObjectsOfType<CurveMove>()) {
    const engine::Vec3 d = move->destination;
    auto near = [&d](engine::GameObject* go) {
      const engine::Vec3 p = go->WorldPosition();
      return std::fabs(p.x - d.x) + std::fabs(p.y - d.y) < 1e-3f;
    };
    toCoin += near(shop->tfCoin.Get());
    toGem += near(shop->tfRuby.Get());
  }
  EXPECT_GT(toCoin, 0);
  EXPECT_GT(toGem, 0);
}

TEST_F(WidgetPlacement, TheCurtainDotsItsTextAndTheTitleScreenShowsTheVersion) {
  // A plain Boot, because the title screen has to be looked at during the first load;
  // BootPastFirstRun would return after it.
  Boot();
  auto* sc = SceneController::Instance();
  ASSERT_NE(sc, nullptr);
  engine::GameObject* version = sc->loadCanvas->Find("Version");
  ASSERT_NE(version, nullptr);
  hw.Step(1);
  EXPECT_EQ(version->GetComponent<engine::Text>()->text, "Ver " + engine::Device::AppVersion());
  // The title's background fills the screen from its bottom edge.
  engine::GameObject* background = sc->loadCanvas->Find("Background");
  ASSERT_NE(background, nullptr);
  ASSERT_NE(background->GetComponent<AutoFitImage>(), nullptr);
  const engine::Rect back = engine::EventSystem::ScreenRectOf(background);
  // Half a pixel of slack on each side of the 540 by 960 screen. The image may reach beyond the
  // edges, but may not leave a gap.
  EXPECT_LE(back.x, 0.5f);
  EXPECT_LE(back.y, 0.5f);
  EXPECT_GE(back.xMax(), 539.5f);
  EXPECT_GE(back.yMax(), 959.5f);
  WaitForArrival(1);
  // The move to the board goes behind the curtain, whose label's dots run.
  sc->LoadScene("Merge", true, true);
  // Gathers the different texts the label shows, one look per frame; repeats fall away in the set.
  std::set<std::string> shown;
  for (int i = 0; i < 60 * 10 && arrivals.at.size() < 2; ++i) {
    hw.Step(1);
    // The curtain is there only while the Loading scene is, so in other frames the pointer is null
    // and nothing is checked.
    if (auto* curtain = world().GetSceneByName("Loading") ? world().FindByPath("LoadingCanvas/Curtain/Text") : nullptr) {
      shown.insert(curtain->GetComponent<engine::Text>()->text);
      // The curtain's canvas follows the aspect and the curtain covers the whole screen.
      EXPECT_NE(world().FindByPath("LoadingCanvas")->GetComponent<CanvasDynamicAdjust>(), nullptr);
      const engine::Rect r = engine::EventSystem::ScreenRectOf(curtain->Parent());
      EXPECT_TRUE(r.x <= 0.5f && r.y <= 0.5f && r.xMax() >= 539.5f && r.yMax() >= 959.5f);
    }
  }
  // The label keeps its width: dots replace blanks in the three places after the word. Two
  // different texts are enough to show that it changes.
  EXPECT_TRUE(shown.count("Loading   ") || shown.count("Loading.  ")) << shown.size();
  EXPECT_GE(shown.size(), 2u);
}

TEST_F(WidgetPlacement, TheBoardRecountsItsItemsHalfASecondAfterItStarts) {
  BootPastFirstRun();
  Recorder recounts;
  // Subscribed before the move to the board, so that a message sent while the board starts is not
  // missed.
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnItemOnBoardChange, &recounts);
  SceneController::Instance()->LoadScene("Merge", true, true);
  // The hub was arrival 1, so the board is arrival 2.
  WaitForArrival(2);
  hw.Advance(1);
  // The recorder is a local variable, so it has to be unsubscribed before the test returns.
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnItemOnBoardChange, &recounts);
  auto* sender = world().FindObjectOfType<DelaySendMessage>();
  ASSERT_NE(sender, nullptr);
  EXPECT_EQ(sender->pimMessageType, PimMessageType::OnItemOnBoardChange);
  EXPECT_FALSE(recounts.at.empty());
}

TEST_F(WidgetPlacement, HubBubblesStartOutOfStepAndTheStoveSteamsFromLevelSeven) {
  BootPastFirstRun();
  // Level 1: no steam yet.
  EXPECT_EQ(world().FindByPath("DecorationScene/Restaurant/StoveSteam")->ActiveSelf(), false);
  // The task bubble shown enters its pulse within the random start delay.
  DecorationItem* shown = nullptr;
  // The loop does not stop at a match, so with several bubbles showing the last one found is used.
  for (auto* d : world().FindObjectsOfType<DecorationItem>())
    if (d->taskBubble && d->taskBubble->gameObject()->ActiveInHierarchy()) shown = d;
  ASSERT_NE(shown, nullptr);
  hw.Advance(0.7);
  EXPECT_NE(shown->taskBubble->CurrentStateName(), "Wait");

  // The level is changed in one run and the steam is looked at in the next, which loads level 7
  // from the save.
  hw.Restart();
  Boot();
  WaitForArrival(1);
  DataController::Instance()->GetGameData()->Level = 7;
  ASSERT_TRUE(DataController::Instance()->SaveDataAndWait(false));
  hw.Restart();
  Boot();
  WaitForArrival(1);
  engine::GameObject* steam = world().FindByPath("DecorationScene/Restaurant/StoveSteam");
  ASSERT_NE(steam, nullptr);
  EXPECT_TRUE(steam->ActiveSelf());
  // Only the highest alpha over twelve seconds is judged, so it does not matter at which point of
  // its course the steam is when the loop begins.
  float most = 0;
  for (int i = 0; i < 60 * 12; ++i) {
    hw.Step(1);
    most = std::max(most, steam->GetComponent<engine::SpriteRenderer>()->color.a);
  }
  EXPECT_GT(most, 0.5f);
}

TEST_F(WidgetPlacement, TheSkinPanelScrollsByItsArrowsAndBringsTheAppliedSkinIntoView) {
  BootPastFirstRun();
  auto* deco = TryInstance<DecorationDataController>();
  ASSERT_NE(deco, nullptr);
  // A furniture with the most skins (3 to choose from), its second one applied: the snap
  // scrolls the strip to it.
  int id = 0;
  // The strict comparison keeps the first furniture among those with equally many skins. The list
  // has one entry more than there are skins to choose from, so three choices need a size of 4.
  size_t most = 0;
  for (auto& state : DataController::Instance()->GetGameData()->decorationStates)
    if (state.skins.size() > most) {
      most = state.skins.size();
      id = state.id;
    }
  ASSERT_GE(most, 4u);
  DecorationState* state = deco->GetDecorationState(id);
  ASSERT_NE(state, nullptr);
  // All skins are reset first, so that skin 2 is the one applied whatever the save held.
  for (auto& s : state->skins) s = 0;
  state->SetSkin(2);
  auto* machine = world().FindByPath("DecorationScene/MainCanvas")->GetComponent<engine::StateMachine>();
  ASSERT_TRUE(machine->ChangeState(std::string(DecorationSkinPanel::kName)));
  auto* panel = DecorationSkinPanel::Find();
  ASSERT_NE(panel, nullptr);
  panel->Init(id, false);
  // Read after Init, so a panel that changed the applied skin while setting up would be noticed
  // here.
  const int applied = state->Skin();
  ASSERT_EQ(applied, 2);
  hw.Advance(3);
  // The applied skin's cell stands inside the strip.
  engine::GameObject* view = world().FindByPath("DecorationScene/MainCanvas/DecorationSkinState/BottomRegion/Scroll");
  ASSERT_NE(view, nullptr);
  engine::GameObject* cell = view->Find("Content")->Find("Skin_" + std::to_string(applied));
  ASSERT_NE(cell, nullptr);
  const engine::Rect strip = engine::EventSystem::ScreenRectOf(view);
  const engine::Rect r = engine::EventSystem::ScreenRectOf(cell);
  // The whole cell has to lie between the strip's left and right edges, with half a pixel of
  // slack.
  EXPECT_GE(r.x, strip.x - 0.5f);
  EXPECT_LE(r.xMax(), strip.xMax() + 0.5f);
  // The left arrow scrolls back to the first skins.
  auto* scroll = view->GetComponent<engine::ScrollRect>();
  const float at = scroll->horizontalNormalizedPosition();
  // The strip has to stand in its right half first, or the arrow would have too little way back.
  // From 0.8, for example, one tap must bring it below 0.5.
  EXPECT_GT(at, 0.5f);
  Tap(world().FindByPath("DecorationScene/MainCanvas/DecorationSkinState/BottomRegion/BtnLeft"));
  hw.Advance(0.5);
  EXPECT_LT(scroll->horizontalNormalizedPosition(), at - 0.3f);
}

TEST_F(WidgetPlacement, TheLockedButtonsOfTheHubWaitForTheirTaskAndShowGray) {
  BootPastFirstRun([](DataController& dc) { dc.GetGameData()->Level = 3; });
  engine::GameObject* deco = world().FindByPath("DecorationScene/MainCanvas/MainMenuState/BottomRegion/BtnDecoration");
  ASSERT_NE(deco, nullptr);
  ASSERT_NE(deco->GetComponent<UnlockWithTask>(), nullptr);
  EXPECT_FALSE(deco->ActiveSelf());
  engine::GameObject* lock = world().FindByPath("DecorationScene/MainCanvas/MainMenuState/BtnEvent1001Lock");
  ASSERT_NE(lock, nullptr);
  // From level 2, before the dice event runs, its button shows locked and gray.
  ASSERT_TRUE(lock->ActiveSelf());
  EXPECT_EQ(lock->GetComponent<GrayAllImage>()->Status, 1);
  for (auto* img : lock->GetComponentsInChildren<engine::Image>()) EXPECT_EQ(img->material, "Gray") << img->gameObject()->name;
  // Once the task is done, the next visit shows the decoration button.
  DataController::Instance()->GetGameData()->DoneTasks.push_back("0_2_1");
  // The finished task is written to the save, because the button is checked in the run that starts
  // from it.
  ASSERT_TRUE(DataController::Instance()->SaveDataAndWait(false));
  hw.Restart();
  Boot();
  WaitForArrival(1);
  // Looked up again: the restart replaced the scene, so the earlier pointer no longer leads to a
  // live object.
  deco = world().FindByPath("DecorationScene/MainCanvas/MainMenuState/BottomRegion/BtnDecoration");
  ASSERT_NE(deco, nullptr);
  EXPECT_TRUE(deco->ActiveSelf());
}


// The starter offer the hub opens once per start keeps the arrival's next step on its close:
// closed, it hands over to the running events' introductions.
TEST_F(WidgetPlacement, TheArrivalsStarterOfferHandsOverToTheEventIntroductionsWhenClosed) {
  BootPastFirstRun([](DataController& dc) {
    dc.GetGameData()->Level = 6;
    // The shop that a first visit of the day may open instead was opened a moment ago.
    engine::Prefs::SetString("FirstCheckOpenShop", std::to_string(GlobalTimer::Instance()->GetUnixTimeStampNow(false)));
    // Written out at once, because the restart that follows has to find this value.
    engine::Prefs::Save();
  });
  CallbackWhenClose* hook = nullptr;
  // The offer opens some time after the arrival, so up to 300 frames are stepped until its close
  // hook appears.
  for (int i = 0; i < 60 * 5 && !hook; ++i) {
    hw.Step(1);
    hook = world().FindObjectOfType<CallbackWhenClose>();
  }
  ASSERT_NE(hook, nullptr);
  // An achievement event runs: its introduction is the next popup.
  TryInstance<LiveopsController>()->IsInAchievementEvent = true;
  // No introduction may be open yet; otherwise the one found later would not prove that the close
  // brought it.
  EXPECT_TRUE(world().FindObjectsOfType<EventIntroPanelController>().empty());
  engine::GameObject* close = nullptr;
  // The hook sits on the offer itself, so searching below it keeps a BtnClose of another popup
  // out.
  for (auto* b : hook->gameObject()->GetComponentsInChildren<engine::Button>())
    if (b->gameObject()->name == "BtnClose") close = b->gameObject();
  ASSERT_NE(close, nullptr);
  Tap(close);
  // The introduction may take up to 180 frames to open; the loop ends with the first frame that
  // shows it.
  bool intro = false;
  for (int i = 0; i < 60 * 3 && !intro; ++i) {
    hw.Step(1);
    intro = !world().FindObjectsOfType<EventIntroPanelController>().empty();
  }
  EXPECT_TRUE(intro);
}

}  // namespace
