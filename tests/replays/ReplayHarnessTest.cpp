#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/Replay.h"

// The golden comparison itself: what is masked, what a difference reads like; and steps that
// cannot do what they say stop the replay with a message naming why.

namespace {

using nlohmann::ordered_json;

TEST(ReplayGolden, ClockValuesAreMaskedAndInstanceIdsNumberedInOrder) {
  ordered_json rec = ordered_json::parse(R"({
    "IIDOnBoard": [{"ID": "101_1_1", "InstanceID": "f00d", "DropItemTimeStamp": 1781524800.5},
                   {"ID": "21_2_1", "InstanceID": "beef", "DropItemTimeStamp": 0}],
    "CurrentUnlockChest": "beef",
    "ListTimeStamp": [{"Key": "daily", "Value": "1781524800"}, {"Key": "never", "Value": "0"}],
    "EnergyTimeStamp": 1781524801, "InfinityEnergyTimeStamp": -1, "Level": 3,
    "userID": "x9", "PlayerAvatar": "4", "PlayerName": ""})");
  Replay::Mask(rec);
  EXPECT_EQ(rec["IIDOnBoard"][0]["InstanceID"], "#1");
  EXPECT_EQ(rec["IIDOnBoard"][1]["InstanceID"], "#2");
  EXPECT_EQ(rec["CurrentUnlockChest"], "#2") << "the same id reads the same everywhere";
  EXPECT_EQ(rec["IIDOnBoard"][0]["DropItemTimeStamp"], "<clock>");
  EXPECT_EQ(rec["IIDOnBoard"][1]["DropItemTimeStamp"], 0) << "'never' stays visible";
  EXPECT_EQ(rec["ListTimeStamp"][0]["Value"], "<clock>");
  EXPECT_EQ(rec["ListTimeStamp"][0]["Key"], "daily");
  EXPECT_EQ(rec["ListTimeStamp"][1]["Value"], "0");
  EXPECT_EQ(rec["EnergyTimeStamp"], "<clock>");
  EXPECT_EQ(rec["InfinityEnergyTimeStamp"], -1);
  EXPECT_EQ(rec["Level"], 3);
  EXPECT_EQ(rec["userID"], "<random>");
  EXPECT_EQ(rec["PlayerAvatar"], "<random>");
  EXPECT_EQ(rec["PlayerName"], "");
}

TEST(ReplayGolden, ADifferenceNamesEachChangedAddedAndRemovedValue) {
  ordered_json want = ordered_json::parse(R"({"Level": 2, "IIDOnBoard": [{"ID": "a"}, {"ID": "b"}], "Tutorials": ["x"]})");
  ordered_json got = ordered_json::parse(R"({"Level": 3, "IIDOnBoard": [{"ID": "a"}], "Tutorials": ["x"], "Day": 1})");
  EXPECT_EQ(Replay::Diff(want, want), "");
  std::string d = Replay::Diff(want, got);
  EXPECT_NE(d.find("3 difference(s)"), std::string::npos) << d;
  EXPECT_NE(d.find("  Level: 2 -> 3"), std::string::npos) << d;
  EXPECT_NE(d.find("- IIDOnBoard[1].ID: \"b\""), std::string::npos) << d;
  EXPECT_NE(d.find("+ Day: 1"), std::string::npos) << d;
  EXPECT_EQ(d.find("Tutorials"), std::string::npos) << d;
  // Long differences are cut short.
  ordered_json many = ordered_json::array(), other = ordered_json::array();
  for (int i = 0; i < 100; ++i) many.push_back(i), other.push_back(i + 1);
  EXPECT_NE(Replay::Diff(many, other, 10).find("... and 90 more"), std::string::npos);
}

// A tap or serve that the player could not make is a failure of the step, not a silent miss.
TEST(ReplaySteps, AStepThatCannotBeMadeFailsWithItsReason) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"boot\ntap button BtnPlay in TopCanvas\n", "no active object named 'BtnPlay' inside 'TopCanvas'"},
      {"boot\ntap button BtnPlay in NoSuchPanel\n", "no active object named 'NoSuchPanel'"},
      {"boot\ntap button BtnPlay\nawait Merge\nwait 1\nserve 1_1_3\n", "the order 1_1_3 is not ready to serve"},
      {"boot\ntap button BtnPlay\nawait Merge\nwait 1\nserve 9_9_9\n", "no order card for 9_9_9"},
      // The level panel's shade lies over the hub's play button.
      {"boot\ntap button BtnLevel\nwait 1\ntap button BtnPlay in MainCanvas\n", "is not under the pointer"},
      // A start from a save needs the save, and comes before the game starts.
      {"from saves/no_such_save.dat\nboot\n", "cannot start from"},
      {"boot\nfrom saves/level3_served.dat\n", "from comes before boot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    HeadlessWorld hw;
    Replay replay(hw);
    EXPECT_NONFATAL_FAILURE(replay.Run(c.script, "steps.txt", "/nonexistent/steps.json"), c.message);
  }
}

}  // namespace
