/*
 * Exercises the services around the world: preferences, text resources, settings, device identity
 * and the wall clock. Most preference tests write a value or a raw file, restart the headless
 * world so that state has to come back from disk, and then read through the static accessors.
 * Failures are provoked with malformed files, numbers out of range and a write cut short.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {

class ServicesTest : public HeadlessTest {};

TEST_F(ServicesTest, PreferencesSurviveARestart) {
  Prefs::SetInt("level", 7);
  Prefs::SetFloat("volume", 0.25f);
  Prefs::SetString("name", "Ann\xC3\xA9");
  EXPECT_TRUE(Prefs::HasKey("level"));
  ASSERT_TRUE(Prefs::Save());
  hw.Restart();
  EXPECT_EQ(Prefs::GetInt("level"), 7);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.25f);
  EXPECT_EQ(Prefs::GetString("name"), "Ann\xC3\xA9");
  // A value read as the wrong kind gives the default.
  EXPECT_EQ(Prefs::GetInt("name", -1), -1);
  Prefs::DeleteKey("level");
  EXPECT_FALSE(Prefs::HasKey("level"));
  EXPECT_EQ(Prefs::GetInt("level", 3), 3);
}

TEST_F(ServicesTest, PreferenceNumbersOutOfRangeReadAsTheDefault) {
  std::string path = World::Current().GetPrefs().FilePath();
  // The first three values do not fit an int: low, for example, is one below the smallest. far is
  // too large for a float as well. max and min sit exactly on the limits and must be kept.
  ASSERT_TRUE(Files::WriteAtomic(path, R"({"big":99999999999,"low":-2147483649,"huge":18446744073709551615,)"
                                       R"("far":1e300,"max":2147483647,"min":-2147483648,"ratio":0.5})"));
  int warnings = 0;
  // Added before the restart because the file is read during it; the four rejected keys give one
  // warning each.
  int id = Log::AddListener([&](LogLevel level, const std::string&) { warnings += level == LogLevel::Warning; });
  hw.Restart();
  Log::RemoveListener(id);
  for (const char* key : {"big", "low", "huge", "far"}) {
    EXPECT_FALSE(Prefs::HasKey(key)) << key;
    EXPECT_EQ(Prefs::GetInt(key, -7), -7) << key;
    EXPECT_FLOAT_EQ(Prefs::GetFloat(key, 2.5f), 2.5f) << key;
  }
  EXPECT_EQ(warnings, 4);
  EXPECT_EQ(Prefs::GetInt("max"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
  // would give a wider type.
  EXPECT_EQ(Prefs::GetInt("min"), -2147483647 - 1);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("ratio"), 0.5f);
}

TEST_F(ServicesTest, InterruptedWriteLeavesTheOldFileReadable) {
  Prefs::SetInt("coins", 100);
  ASSERT_TRUE(Prefs::Save());
  Prefs::SetInt("coins", 999);
  // This switch is static and outlasts the Save, so it is put back before anything else writes.
  // The failed save must leave 100 on disk, not 999.
  Files::failBeforeRename = true;
  EXPECT_FALSE(Prefs::Save());
  Files::failBeforeRename = false;
  hw.Restart();
  EXPECT_EQ(Prefs::GetInt("coins"), 100);
}

TEST_F(ServicesTest, UnreadablePreferencesStartEmpty) {
  ASSERT_TRUE(Files::WriteAtomic(Files::Join(hw.PersistentDir(), "prefs.json"), "{not json"));
  hw.Restart();
  EXPECT_FALSE(Prefs::HasKey("anything"));
  Prefs::SetInt("a", 1);
  EXPECT_TRUE(Prefs::Save());
}

TEST_F(ServicesTest, TextResourcesAndSettings) {
  EXPECT_TRUE(Resources::LoadText("settings").has_value());
  EXPECT_FALSE(Resources::LoadText("no_such_table").has_value());
  for (const char* bad : {"../etc/passwd", "/etc/passwd", "a/../../x", "a\\b", ""})
    EXPECT_FALSE(Resources::LoadText(bad).has_value()) << bad;
  std::string key = Settings::GetString("save_key");
  EXPECT_EQ(key.size(), 9u);
  EXPECT_EQ(Settings::GetString("missing", "dflt"), "dflt");
}

TEST_F(ServicesTest, DeviceIdIsStableAcrossRestarts) {
  std::string id = Device::UniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  hw.Restart();
  EXPECT_EQ(Device::UniqueIdentifier(), id);
  EXPECT_FALSE(Device::AppVersion().empty());
}

TEST_F(ServicesTest, WallClockLocalDates) {
  // Local time runs one hour ahead of UTC, so 8:30 local is 7:30 UTC.
  hw.wall().SetOffset(3600);
  hw.SetLocalTime(2000, 1, 2, 8, 30);
  DateTime now = Wall::LocalNow();
  EXPECT_EQ(now.year, 2000);
  EXPECT_EQ(now.day, 2);
  EXPECT_EQ(now.hour, 8);
  EXPECT_EQ(Wall::UtcNow().hour, 7);
  EXPECT_DOUBLE_EQ(Wall::FromLocal(now), Wall::UnixNow());
  EXPECT_EQ((DateTime{2026, 12, 27}.DayOfWeek()), 0);  // a Sunday
  EXPECT_EQ((DateTime{2024, 12, 31}.DayOfYear()), 366);
  // One second before the Unix epoch, where a count from 1970 is -1 and division rounding toward
  // zero would pick the wrong day.
  DateTime before{1969, 12, 31, 23, 59, 59};
  EXPECT_EQ(DateTime::FromSeconds(before.ToSeconds()), before);
}

}  // namespace
