// Every template address a trigger point clones is registered, and each template plays
// without its targets in the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/GamePlayController.h"
#include "board/GamePlayState.h"
#include "board/InfoDetailController.h"
#include "board/InventoryPanelController.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/anim/StateMachine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "foundation/MessageManager.h"
#include "liveops/EventAchievementPanelController.h"
#include "progression/DailyMissionBtn.h"
#include "progression/InfoDailyTaskController.h"
#include "progression/MainMenuState.h"
#include "progression/TaskPanelController.h"
#include "shell/tutorial/TutorialStates.h"
#include "shell/tutorial/TutorialTemplates.h"
#include "tests/support/HeadlessWorld.h"

using engine::GameObject;

namespace {

// Reads the addresses from freshly made objects, so a changed default is picked up by the tests
// below. The list itself is kept by hand: a new trigger field has to be added here to be covered.
std::vector<std::string> TriggerAddresses() {
  GamePlayState s;
  GamePlayController b;
  InfoDetailController i;
  InventoryPanelController inv;
  TaskPanelController tp;
  TaskDetailPanel td;
  MainMenuState hub;
  InfoDailyTaskController daily;
  DailyMissionBtn missions;
  EventAchievementPanelController achievement;
  return {s.tutorial3_1_3Template, s.tutorial23_6_1Template, s.tutorial11100000Template, s.tutorial27_4_1Template,
          s.GetItemFromInventoryTutorialTemplate, s.ShopTutorialTemplate, s.tutorial901_10_1, s.tutorial_board2,
          s.tutEventCollect, s.tutEventLeaderboard, s.tutEventRush, b.tutorial20000000Template,
          b.tutorial204_4_1Template, b.tutorial202_4_5Template, b.tutorial206_4_4Template, b.tutorial207_7_1Template,
          b.tutorial107_6_1Template, b.tutorial209_4_5Template, b.tutorialDoubBubbleTemplate,
          i.tutorialRechargeTemplate, inv.pfTutShowOrderInfo, tp.tutorial12000000Template,
          td.tutorial0_1_1_1Template, td.tutorial13000000Template, td.tutorial15000000Template,
          td.tutorial17000000Template, hub.pfTutorial10000000, hub.PfStory_2, hub.pfStory_OpenRes2,
          hub.pfTutDecorationEvent1001, hub.pfTutDecorationEvent1001_2, daily.Tutorial,
          missions.pfDailyMissionTutorial, achievement.tutorialTemplate};
}

class TutorialCatalogue : public HeadlessTest {
 protected:
  // The message bus is created first because tutorial parts send and subscribe through it, and the
  // templates must be registered before a test clones one.
  void SetUp() override {
    world().CreateObject("Bus")->AddComponent<MessageManager>();
    TutorialTemplates::Register(world().GetCatalogue());
    hw.Step(1);
  }
  // Tutorials may stop the clock, and a failed ASSERT can leave a test while it is stopped.
  void TearDown() override { world().SetTimeScale(1); }
};

}  // namespace

TEST_F(TutorialCatalogue, EveryTriggerPointFindsItsTemplate) {
  for (const auto& address : TriggerAddresses()) EXPECT_TRUE(world().GetCatalogue().HasTemplate(address)) << address;
}

// With no board, hub or panel in the scene, each tutorial plays through by taps on its own
// buttons, never leaves the game paused and ends by removing itself.
TEST_F(TutorialCatalogue, EachTemplatePlaysThroughWithoutItsTargets) {
  for (const auto& address : TriggerAddresses()) {
    SCOPED_TRACE(address);
    GameObject* root = world().Instantiate(address);
    ASSERT_NE(root, nullptr);
    // Tells when the tutorial has destroyed itself. The plain root and machine pointers may be
    // used only while this is still set.
    engine::Ref<engine::GameObject> ref(root);
    auto* machine = root->GetComponentInChildren<engine::StateMachine>();
    ASSERT_NE(machine, nullptr);
    // Allows 40 rounds of 0.3 seconds, so 12 seconds in all. A tutorial that waits for a missing
    // target without ever giving up fails here instead of hanging the run.
    for (int i = 0; i < 40 && ref; ++i) {
      hw.Advance(0.3);
      // Checked again because the tutorial may have ended during the Advance, and the machine
      // would be gone with it.
      if (!ref) break;
      // A tap on the first live button of the current step (the last one drawn: topmost).
      if (engine::GameObject* step = machine->CurrentState()) {
        auto buttons = step->GetComponentsInChildren<engine::Button>();
        if (!buttons.empty()) buttons.back()->onClick.Invoke();
      }
    }
    EXPECT_FALSE(ref) << "the tutorial is still there on step " << (ref ? machine->CurrentStateName() : "");
    // Clears away a tutorial that got stuck, so it can't disturb the next address in the list.
    if (ref) world().DestroyImmediate(root);
    hw.Step(1);
    // First checks that the tutorial gave the clock back, then sets it anyway, so one failure
    // doesn't carry over to the following templates.
    EXPECT_EQ(world().timeScale(), 1);
    world().SetTimeScale(1);
  }
}

// Each key is looked up in both languages without playing the tutorial. A greeting may have an
// empty key and show no text, but a conversation must have one that is translated.
TEST_F(TutorialCatalogue, EveryDialogTextOfTheTemplatesIsTranslated) {
  for (const char* lang : {"en", "fr"}) {
    ASSERT_TRUE(engine::Localization::SetLanguage(lang));
    for (const auto& address : TriggerAddresses()) {
      GameObject* root = world().Instantiate(address);
      // Passing true includes inactive objects. Without it the steps that aren't on yet would be
      // skipped and their keys never checked.
      for (auto* g : root->GetComponentsInChildren<GreetingTutorialState>(true)) {
        EXPECT_TRUE(g->key.empty() || engine::Localization::Has(g->key)) << lang << " " << address << " " << g->key;
      }
      for (auto* c : root->GetComponentsInChildren<ConversationTutorialState>(true)) {
        EXPECT_TRUE(engine::Localization::Has(c->key)) << lang << " " << address << " " << c->key;
      }
      world().DestroyImmediate(root);
    }
  }
  // The language is shared by the whole program, so it is set back for the tests that run after
  // this one.
  engine::Localization::SetLanguage("en");
}

// A story page is read letter by letter in a couple of seconds, also over a paused game
// (another tutorial may hold the clock while it shows).
TEST_F(TutorialCatalogue, AStoryPageRevealsItsWholeTextInTwoSecondsAlsoWhileTheGameIsPaused) {
  // Used just for its two story addresses; it isn't part of the scene.
  MainMenuState hub;
  for (const std::string& address : {hub.PfStory_2, hub.pfStory_OpenRes2}) {
    for (bool paused : {false, true}) {
      SCOPED_TRACE(address + (paused ? " paused" : ""));
      GameObject* root = world().Instantiate(address);
      ASSERT_NE(root, nullptr);
      world().SetTimeScale(paused ? 0 : 1);
      // Early enough to catch the text half shown: the first letter has begun to appear while the
      // last is still under half visible.
      hw.Advance(0.3);
      engine::Text* text = nullptr;
      // Picks the story text by its object name, since a page can hold other texts, such as a
      // button's label.
      for (auto* t : root->GetComponentsInChildren<engine::Text>())
        if (t->gameObject()->name == "Text") text = t;
      ASSERT_NE(text, nullptr);
      // Also guards the calls to front and back below, which need at least one letter.
      ASSERT_FALSE(text->characterAlpha.empty());
      EXPECT_LT(text->characterAlpha.back(), 0.5f) << "the text is revealed letter by letter";
      EXPECT_GT(text->characterAlpha.front(), 0.f);
      // Together with the 0.3 seconds above this makes 2.3, after which each letter must be fully
      // visible. In the paused round the same limit holds with game time stopped.
      hw.Advance(2);
      for (size_t i = 0; i < text->characterAlpha.size(); ++i)
        ASSERT_GE(text->characterAlpha[i], 0.99f) << "letter " << i << " of \"" << text->text << "\"";
      // The page is removed before the next round, so the search for "Text" always starts from a
      // fresh copy.
      world().DestroyImmediate(root);
      world().SetTimeScale(1);
    }
  }
}
