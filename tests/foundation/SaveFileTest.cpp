/*
 * Pins down the save format from record to file and back. A GameData goes through ToJson to
 * compact JSON with a fixed key order, Scramble XORs that text with a key, and Decode reverses
 * both steps or returns null with an error. Because the XOR is its own inverse, the tests use
 * Scramble both to build input for Decode and to undo it. Names, order and numbers are compared
 * literally, so a change that would alter existing saves shows up here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/Files.h"
#include "engine/JsonUtility.h"
#include "foundation/SaveFile.h"
#include "foundation/Utils.h"

namespace {

const char* const kKey = "QbrMoxenT";

// Fills nested records, lists, an enum, fractions and non-ASCII text with values unlike the
// defaults, so a field dropped by the writer or the reader shows up in the round trip.
GameData FilledRecord() {
  GameData g;
  g.IIDOnBoard.push_back(std::make_shared<IngameItemData>("21_2_1", Point(4, 3)));
  g.IIDOnBoard[0]->DropItemPoint = {{"101_1_1", "3"}};
  g.IIDOnBoard[0]->ITEM_STATUS = ITEM_STATUS::COBWEBBED;
  g.IIDInInventory.push_back(std::make_shared<IngameItemData>("204_4_2", Point(999, 999)));
  g.ListInitItemIDs.push_back({"21_2", {"101_1_1", "101_1_2"}});
  g.decorationStates.push_back(DecorationState(112, {0, 0, 50}));
  g.collectibles = {{1000000, 12}, {3000000, 77}};
  g.ListFreeGift = {{2, 1, 0}};
  g.LiveopsData.Event1001.AddDice(EEvent1001Dice::Red, 2);
  g.LiveopsData.ListAchievement = {{"1", "-1"}};
  g.EnergyTimeStamp = 845123456.125;
  g.user_iap_value = 0.1f;
  g.PlayerName = "Chloé 🍰";
  return g;
}

TEST(SaveFileFormat, KeysInTableOrderWithoutWhitespace) {
  GameData g;
  g.EnergyTimeStamp = 0;
  std::string text = SaveFile::ToJson(g);
  // This needs the default record: the PlayerName in FilledRecord contains a space, which is data
  // and not formatting.
  EXPECT_EQ(text.find_first_of(" \t\r\n"), std::string::npos) << text;
  // OrderedJson keeps keys as they stand in the text. A JSON type that sorts its keys would hide a
  // wrong order.
  auto j = engine::OrderedJson::parse(text);
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  const std::vector<std::string> expected = {
      "IIDOnBoard", "IIDOnBoard1", "IIDInInventory", "ListInitItemIDs", "ListInitItemIDs1", "ListItemInQueue",
      "CurrentTasks", "DoneTasks", "CheckFADoneTasks", "CurrentUnlockItemLevel", "Tutorials", "decorationStates",
      "collectibles", "ListDiscoveryID", "ListCurrentDailyTasks", "ListDailyMission", "ListTimeStamp",
      "EnergyTimeStamp", "Level", "Day", "InventorySlot", "InventorySlotBought", "InventorySlotBoughtNewActive",
      "SaveTime", "userID", "CurrentUnlockChest", "PlayerTier", "AdsSpeedUpTimeStamp", "user_iap_value",
      "BuyEnergyByGem", "DailyMissionMilstone", "InfinityEnergyTimeStamp", "InfinityEnergyDuration",
      "CurrentProgressPack", "ProgressPackTimeStamp", "ListIAP", "ListIAPDaily", "AdsFullCount", "EnergyLogCount",
      "FreeType", "ListFreeGift", "PlayerName", "PlayerAvatar", "FacebookID", "UseFBAvatar", "LiveopsData",
      "PlayedBoard1", "ListIAPTransaction", "TotalSpended"};
  EXPECT_EQ(keys, expected);
  EXPECT_FALSE(j.contains("MAX_ENERGY"));
}

TEST(SaveFileFormat, NestedRecordsUseTheirFieldNames) {
  auto j = engine::OrderedJson::parse(SaveFile::ToJson(FilledRecord()));
  const auto& item = j["IIDOnBoard"][0];
  EXPECT_EQ(item["Point"].dump(), R"({"X":4,"Y":3})");
  // Enums are saved as numbers, here 2 for COBWEBBED and below 3 for a red die. Renumbering either
  // enum would change the meaning of existing saves.
  EXPECT_EQ(item["ITEM_STATUS"], 2);
  EXPECT_EQ(item.begin().key(), "ID");
  EXPECT_EQ(j["collectibles"][0].dump(), R"({"id":1000000,"amount":12})");
  EXPECT_EQ(j["ListFreeGift"][0].dump(), R"({"ID":2,"Progress":1,"Quota":0})");
  // The record was built with skins 0, 0 and 50; the 50 comes out as -1 while the zeros pass
  // unchanged.
  EXPECT_EQ(j["decorationStates"][0].dump(), R"({"id":112,"skins":[0,0,-1]})");
  EXPECT_EQ(j["LiveopsData"]["Event1001"]["ListDice"].dump(), R"([{"Key":3,"Value":2}])");
  // The field is set from the float 0.1f. Widening it to double before printing would give a long
  // tail of digits instead of 0.1.
  EXPECT_EQ(j["user_iap_value"].dump(), "0.1");
}

TEST(SaveFileFormat, MissingFieldsKeepTheirNewValuesAndUnknownKeysAreIgnored) {
  std::string text = R"({"Level":7,"SomethingNew":[1,2,3],"IIDOnBoard":[{"ID":"101_1_1","Extra":true}]})";
  auto g = SaveFile::Decode(SaveFile::Scramble(text, kKey), kKey);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Level, 7);
  // None of the fields from here to Day are in the text, so they must keep the values of a new
  // record, several of which are -1 and not 0.
  EXPECT_EQ(g->FreeType, -1);
  EXPECT_EQ(g->InventorySlot, 3);
  EXPECT_EQ(g->InfinityEnergyTimeStamp, -1);
  EXPECT_EQ(g->InfinityEnergyDuration, -1);
  EXPECT_EQ(g->CurrentProgressPack, -1);
  EXPECT_EQ(g->Day, 1);
  ASSERT_EQ(g->IIDOnBoard.size(), 1u);
  EXPECT_EQ(g->IIDOnBoard[0]->ID, "101_1_1");
  // The item came without an InstanceID, so it gets a generated one of 32 characters.
  EXPECT_EQ(g->IIDOnBoard[0]->InstanceID.size(), 32u);
  EXPECT_EQ(g->LiveopsData.Event1001.Zone, 0);
}

TEST(SaveFileFormat, ScrambledAsciiIsAsciiOfTheSameLength) {
  std::string json = SaveFile::ToJson(GameData{});
  std::string scrambled = SaveFile::Scramble(json, kKey);
  EXPECT_EQ(scrambled.size(), json.size());
  EXPECT_NE(scrambled, json);
  // XOR of two values below 0x80 stays below 0x80, so ASCII text under an ASCII key needs one byte
  // per character and keeps its length.
  for (unsigned char c : scrambled) EXPECT_LT(c, 0x80);
  EXPECT_EQ(SaveFile::Scramble(scrambled, kKey), json);
}

TEST(SaveFileFormat, ScramblingMatchesTheSixteenBitXorForAnyText) {
  // The reference XORs UTF-16 units, while the strings hold UTF-8. An é is two bytes but one unit,
  // and the cake is four bytes but two units, so stepping the key once per byte would drift after
  // either. The digit runs put é at positions 8, 9 and 10, around the point where the
  // nine-character key starts again. The last text passes its length because it contains a zero
  // byte.
  const std::vector<std::string> texts = {"", "a", "{\"PlayerName\":\"é\"}", "12345678é", "123456789é",
                                          "1234567890é", "é", "🍰 after an astral character",
                                          "ascii, then 漢字, then ascii again é🍰x", "QbrMoxenT",
                                          std::string("\x7f\x01\x00tail", 7)};
  for (const auto& text : texts) {
    for (const char* key : {kKey, "ab", "K"}) {
      EXPECT_EQ(SaveFile::Scramble(text, key), Utils::XOROperator(text, key)) << text << " / " << key;
      EXPECT_EQ(SaveFile::Scramble(SaveFile::Scramble(text, key), key), text) << text;
    }
  }
}

TEST(SaveFileFormat, TextsThatYieldNoRecordAreFailures) {
  // Empty, blank and cut-off texts fail to parse. The array, null and 7 are valid JSON but not
  // objects, and must fail as well.
  for (const char* text : {"", "   ", "[]", "null", "{\"Level\":", "7"}) {
    std::string error;
    EXPECT_EQ(SaveFile::Decode(SaveFile::Scramble(text, kKey), kKey, &error), nullptr) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(SaveFileFormat, FullRecordRoundTripsThroughTheFile) {
  GameData g = FilledRecord();
  std::string dir = ::testing::TempDir() + "/savefile-roundtrip";
  std::filesystem::create_directories(dir);
  std::string path = dir + "/data.dat";
  ASSERT_TRUE(SaveFile::Write(path, g, kKey));
  auto raw = engine::Files::Read(path);
  ASSERT_TRUE(raw);
  // Searching backwards from position 0 can match only at the start, so a result of 0 would mean
  // the file begins with the mark.
  EXPECT_NE(raw->rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
  auto back = SaveFile::Decode(*raw, kKey);
  ASSERT_NE(back, nullptr);
  // Comparing the JSON covers every saved field at once; the checks after it would catch a value
  // that the writer loses on both sides.
  EXPECT_EQ(SaveFile::ToJson(*back), SaveFile::ToJson(g));
  EXPECT_EQ(back->PlayerName, "Chloé 🍰");
  EXPECT_DOUBLE_EQ(back->EnergyTimeStamp, 845123456.125);
  EXPECT_EQ(back->IIDOnBoard[0]->ITEM_STATUS, ITEM_STATUS::COBWEBBED);
  EXPECT_EQ(back->IIDOnBoard[0]->InstanceID, g.IIDOnBoard[0]->InstanceID);
  // A wrong key yields text that does not parse, so it ends as null and not as a record of
  // garbage.
  EXPECT_EQ(SaveFile::Decode(*raw, "WrongKeyX"), nullptr);
  std::filesystem::remove_all(dir);
}

TEST(SaveFileFormat, InstanceIdsAreFreshLowercaseHex) {
  // Both constructors are covered, since the default one must also assign an id.
  IngameItemData a, b("101_1_1", Point(1, 2));
  EXPECT_NE(a.InstanceID, b.InstanceID);
  for (const auto* id : {&a.InstanceID, &b.InstanceID}) {
    ASSERT_EQ(id->size(), 32u);
    EXPECT_EQ(id->find_first_not_of("0123456789abcdef"), std::string::npos);
  }
}

}  // namespace
