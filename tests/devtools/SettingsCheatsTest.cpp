/*
 * Opens the settings panel over a running game and drives its cheat section, with the isTester
 * flag as the gate and three string preferences as the switch states. OpenSettings sets the flag
 * before the panel opens, since the visible parts depend on it; some tests then clear it under an
 * open panel to show that the click handlers look at it again. The coin, gem and task cheats share
 * one input field and change the player data behind dc. TearDown deletes the preferences, so no
 * switch state reaches the next test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Files.h"
#include "engine/Prefs.h"
#include "engine/ui/Button.h"
#include "foundation/DataController.h"
#include "foundation/SaveFile.h"
#include "services/APIController.h"
#include "shell/SettingPanelController.h"
#include "tests/shell/ShellPanelFixture.h"

namespace {

class SettingsCheats : public ShellPanelTest {
 protected:
  APIController* api() { return world().FindObjectOfType<APIController>(); }
  // Returns null when the panel does not open or lacks its controller, so callers assert the
  // result before using it.
  SettingPanelController* OpenSettings(bool tester) {
    api()->isTester = tester;
    auto* go = Open("SettingPanel");
    return go ? go->GetComponent<SettingPanelController>() : nullptr;
  }
  void TearDown() override {
    for (const char* k : {"IsCheatActive", "CheatEventCollect", "CheatEventAchievement"}) engine::Prefs::DeleteKey(k);
    ShellPanelTest::TearDown();
  }
  // An empty reference counts as not shown, and so does an active object under an inactive parent.
  static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->ActiveInHierarchy(); }
};

TEST_F(SettingsCheats, OnlyATesterSeesTheCheatsAndTheSwitchesFollowThePreferences) {
  struct Case {
    const char* pref;  // the value of all three switch preferences (null: none stored)
    bool tester;
    // Expected visibility of the cheat panel, of the buttons that turn a switch on and of those
    // that turn it off. With "true" the hide buttons show, with "false" or nothing stored the show
    // buttons; "maybe" is neither word, so both stay hidden.
    bool panel, show, hide;
  } cases[] = {{nullptr, false, false, false, false}, {"true", false, false, false, false},
               {nullptr, true, true, true, false},    {"false", true, true, true, false},
               {"true", true, true, false, true},     {"maybe", true, true, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pref ? c.pref : "(none)") + (c.tester ? " tester" : " player"));
    for (const char* k : {"IsCheatActive", "CheatEventCollect", "CheatEventAchievement"}) {
      if (c.pref)
        engine::Prefs::SetString(k, c.pref);
      else
        engine::Prefs::DeleteKey(k);
    }
    auto* panel = OpenSettings(c.tester);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Shown(panel->cheatPanel), c.panel);
    if (c.panel) {
      EXPECT_EQ(Shown(panel->showCheatBtn), c.show);
      EXPECT_EQ(Shown(panel->hideCheatBtn), c.hide);
      EXPECT_EQ(Shown(panel->goCheatShowCollect), c.show);
      EXPECT_EQ(Shown(panel->goCheatHideCollect), c.hide);
      EXPECT_EQ(Shown(panel->goCheatShowAchievement), c.show);
      EXPECT_EQ(Shown(panel->goCheatHideAchievement), c.hide);
    }
    // The panel is removed and the removal given a step, so the next case opens a new one that
    // reads the changed preferences.
    world().Destroy(panel->gameObject());
    hw.Step(1);
  }
}

TEST_F(SettingsCheats, SwitchesFlipTheirPreferenceForTestersOnly) {
  struct Case {
    const char* key;
    void (SettingPanelController::*on)();
    void (SettingPanelController::*off)();
  } cases[] = {{"IsCheatActive", &SettingPanelController::OnClickShowCheat, &SettingPanelController::OnClickHideCheat},
               {"CheatEventCollect", &SettingPanelController::OnClickShowCollect, &SettingPanelController::OnClickHideCollect},
               {"CheatEventAchievement", &SettingPanelController::OnClickShowAchievement,
                &SettingPanelController::OnClickHideAchievement}};
  auto* panel = OpenSettings(true);
  ASSERT_NE(panel, nullptr);
  // For each switch: on, off, then on again without the flag, which must leave "false" standing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    (panel->*c.on)();
    EXPECT_EQ(engine::Prefs::GetString(c.key, ""), "true");
    (panel->*c.off)();
    EXPECT_EQ(engine::Prefs::GetString(c.key, ""), "false");
    // A device preference alone opens nothing: without the flag the switch does nothing.
    api()->isTester = false;
    (panel->*c.on)();
    EXPECT_EQ(engine::Prefs::GetString(c.key, ""), "false");
    // Given back for the next switch and for the button click after the loop.
    api()->isTester = true;
  }
  // Through the panel's own buttons.
  Click(panel->gameObject(), "Popup/CheatPanel/BtnShowCheat");
  // The loop left this preference at "false", so "true" can only come from the click.
  EXPECT_EQ(engine::Prefs::GetString("IsCheatActive", ""), "true");
  EXPECT_TRUE(Shown(panel->hideCheatBtn));
  EXPECT_FALSE(Shown(panel->showCheatBtn));
}

TEST_F(SettingsCheats, CoinAndGemCheatsAddTheTypedWholeNumberAndSave) {
  struct Case {
    const char* input;
    bool tester;
    // The change expected in coins and gems alike. "12x" is refused as a whole, not read as 12.
    // The last row's 0 is not compared, as that row is checked against an empty balance instead.
    int goldDelta;
  } cases[] = {{"100", true, 100}, {"-50", true, -50}, {"abc", true, 0}, {"12x", true, 0}, {"", true, 0},
               {"100", false, 0},  {"-99999999", true, 0}};
  auto* panel = OpenSettings(true);
  ASSERT_NE(panel, nullptr);
  // The balance carries over from row to row, so their order matters: the 100 added first covers
  // the 50 taken next, and the row that empties both balances has to come last.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input) + (c.tester ? " tester" : " player"));
    api()->isTester = c.tester;
    const int gold = dc->Gold(), gems = dc->Gem();
    panel->addCoinGemInputField->SetText(c.input);
    panel->OnClickAddCoinBtn();
    panel->OnClickAddGemBtn();
    if (std::string(c.input) == "-99999999") {
      EXPECT_EQ(dc->Gold(), 0);  // never below nothing
      EXPECT_EQ(dc->Gem(), 0);
      continue;
    }
    EXPECT_EQ(dc->Gold(), gold + c.goldDelta);
    EXPECT_EQ(dc->Gem(), gems + c.goldDelta);
    if (c.goldDelta != 0) {
      dc->FlushSaves();  // the worker's write on disk
      auto saved = SaveFile::Decode(*engine::Files::Read(dc->dataPath), dc->KEY);
      ASSERT_NE(saved, nullptr);
      // Stands for a save without a coin entry; it cannot match a balance, which does not fall
      // below zero.
      int savedGold = -1;
      for (const auto& col : saved->collectibles)
        if (col.id == DataController::ID_GOLD) savedGold = col.amount;
      EXPECT_EQ(savedGold, dc->Gold());
    }
  }
}

TEST_F(SettingsCheats, CompleteToATaskMarksEveryEarlierTaskDone) {
  auto* panel = OpenSettings(true);
  ASSERT_NE(panel, nullptr);
  // Index 4 is the target and index 5 the first task that must stay undone, so at least six are
  // needed.
  ASSERT_GT(dc->ListGameTasks.size(), 5u);
  const std::string target = dc->ListGameTasks[4]->TaskID;
  // An unknown id does nothing.
  panel->addCoinGemInputField->SetText("no_such_task");
  panel->OnClickCompleteTask();
  EXPECT_TRUE(Data().DoneTasks.empty());
  // Already done: the earlier ones are marked as well.
  Data().DoneTasks = {target};
  // An earlier task that is still open: completing up to the target must also take it off the
  // current list.
  Data().CurrentTasks = {dc->ListGameTasks[0]->TaskID};
  panel->addCoinGemInputField->SetText(target);
  api()->isTester = false;
  panel->OnClickCompleteTask();
  EXPECT_EQ(Data().DoneTasks.size(), 1u);  // players: nothing
  api()->isTester = true;
  panel->OnClickCompleteTask();
  for (int i = 0; i <= 4; ++i) {
    const auto& id = dc->ListGameTasks[static_cast<size_t>(i)]->TaskID;
    // Exactly one also covers the target itself, which was in the list already and must not be
    // added twice.
    EXPECT_EQ(std::count(Data().DoneTasks.begin(), Data().DoneTasks.end(), id), 1) << id;
  }
  EXPECT_EQ(std::count(Data().DoneTasks.begin(), Data().DoneTasks.end(), dc->ListGameTasks[5]->TaskID), 0);
  EXPECT_TRUE(Data().CurrentTasks.empty());
}

}  // namespace
