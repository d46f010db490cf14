/*
 * Checks the local versions of analytics, attribution and remote config, which write to files or
 * answer at once. Analytics and attribution each append JSON lines to a file of their own, and the
 * tests read those files back to see what was logged. Remote config reports success straight away
 * but holds no values.
 */
#include <gtest/gtest.h>

#include "engine/Files.h"
#include "platform/Analytics.h"
#include "platform/RemoteConfig.h"
#include "tests/support/AnalyticsLog.h"
#include "tests/support/HeadlessWorld.h"

namespace {

class LocalStandInsTest : public HeadlessTest {};

TEST_F(LocalStandInsTest, AnalyticsWritesOneJsonLinePerEventInThePersistentFolder) {
  engine::OrderedJson p = engine::OrderedJson::object();
  p["Level_Day"] = "1_1";
  p["Level"] = 3;
  platform::Analytics::LogEvent("level_start_day", p);
  platform::Analytics::LogEvent("NoItemOnBoard");

  EXPECT_EQ(platform::Analytics::FilePath(), engine::Files::Join(hw.PersistentDir(), "analytics_events.jsonl"));
  auto text = engine::Files::Read(platform::Analytics::FilePath());
  ASSERT_TRUE(text);
  // The whole text can be compared because ordered JSON keeps keys in the order they were added.
  // An event without parameters still writes an empty object.
  EXPECT_EQ(*text,
            "{\"name\":\"level_start_day\",\"params\":{\"Level_Day\":\"1_1\",\"Level\":3}}\n"
            "{\"name\":\"NoItemOnBoard\",\"params\":{}}\n");
}

TEST_F(LocalStandInsTest, AnalyticsKeepsEventsAcrossARestart) {
  platform::Analytics::LogEvent("first");
  // The second event has to be appended; opening the file afresh would lose the first.
  hw.Restart();
  platform::Analytics::LogEvent("second");
  auto log = ReadAnalyticsLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0]["name"], "first");
  EXPECT_EQ(log[1]["name"], "second");
}

TEST_F(LocalStandInsTest, AttributionLogsTokenAndPartnerParameters) {
  engine::OrderedJson partner = engine::OrderedJson::object();
  partner["level"] = "7";
  platform::Attribution::TrackEvent("ab12cd", partner);
  auto log = ReadAnalyticsLog(platform::Attribution::FilePath());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0]["token"], "ab12cd");
  EXPECT_EQ(log[0]["partner"]["level"], "7");
}

// Texts that are not UTF-8 (the bytes of a broken save) are written with replacement characters.
TEST_F(LocalStandInsTest, LogWritersTakeBytesThatAreNotUtf8) {
  const std::string bad = "\xff\xfe\xc3(\x80 \xed\xa0\x80";
  engine::OrderedJson p = engine::OrderedJson::object();
  p["value"] = bad;
  EXPECT_NO_THROW(platform::Analytics::LogEvent("ErrorDeserializeData", p));
  EXPECT_NO_THROW(platform::Analytics::LogEvent(bad));
  EXPECT_NO_THROW(platform::Analytics::SetUserProperty("task_played", bad));
  engine::OrderedJson partner = engine::OrderedJson::object();
  partner["level"] = bad;
  EXPECT_NO_THROW(platform::Attribution::TrackEvent("abc123", partner));
  auto log = ReadAnalyticsLog();
  // Two events and one user property make three records; the attribution record goes to its own
  // file.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0]["name"], "ErrorDeserializeData");
  // The three bytes are the UTF-8 form of U+FFFD, the replacement character.
  EXPECT_NE(log[0]["params"]["value"].get<std::string>().find("\xEF\xBF\xBD"), std::string::npos);
  EXPECT_EQ(ReadAnalyticsLog(platform::Attribution::FilePath()).size(), 1u);
}

TEST_F(LocalStandInsTest, RemoteConfigAnswersAtOnceWithNoValues) {
  bool done = false, ok = false;
  // The callback runs before FetchAsync returns, so the flags can be checked without stepping a
  // frame.
  platform::RemoteConfig::FetchAsync(0, [&](bool success, const std::string&) {
    done = true;
    ok = success;
  });
  EXPECT_TRUE(done);
  EXPECT_TRUE(ok);
  EXPECT_EQ(platform::RemoteConfig::GetString("Item_Data"), "");
}

}  // namespace
