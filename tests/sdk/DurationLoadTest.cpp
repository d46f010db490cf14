#include <chrono>

#include "sdk/VeskDuration.h"
#include "tests/sdk/SdkFixture.h"

// Reading the saved form of a duration tracker: what is kept from good and broken texts, and a
// big preference read in one pass.

TEST_F(SdkTest, SavedDurationsLoadInTextOrderAndBrokenTextsKeepWhatTheyMust) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> keys;
    bool logged;
  };
  const Case cases[] = {
      {"members in text order", R"({"b":2,"a":1.5,"c":3})", {"b", "a", "c"}, false},
      {"a repeated member counts once, last value", R"({"a":1,"b":2,"a":7})", {"a", "b"}, false},
      {"a member that is not a number stops there", R"({"a":1,"b":"x","c":3})", {"a"}, true},
      {"a syntax error keeps nothing", R"({"a":1,"b":2)", {}, true},
      {"a list is not the saved form", R"([1,2])", {}, true},
      {"an empty object", "{}", {}, false},
  };
  for (const auto& c : cases) {
    LogCapture local;
    engine::Prefs::SetString("test_duration", c.text);
    VeskDuration tracker("test_duration", VeskDurationMode::MultipleKey);
    tracker.LoadDataFromCache();
    EXPECT_EQ(tracker.keys, c.keys) << c.name;
    EXPECT_EQ(tracker.duration.size(), c.keys.size()) << c.name;
    EXPECT_EQ(local.Count("VeskDuration From Cache: ", engine::LogLevel::Error), c.logged ? 1 : 0) << c.name;
    // Loaded keys run again from now; a broken text starts none.
    EXPECT_EQ(tracker.dictStartTime.size(), c.logged ? 0u : c.keys.size()) << c.name;
  }
  engine::Prefs::SetString("test_duration", R"({"a":1,"b":2,"a":7})");
  VeskDuration tracker("test_duration", VeskDurationMode::MultipleKey);
  tracker.LoadDataFromCache();
  EXPECT_EQ(tracker.GetDuration("a"), 7);
  // The saved form written back is the same text an ordered writer gives: members by key.
  tracker.Set("c", 4);
  tracker.SaveData();
  EXPECT_EQ(engine::Prefs::GetString("test_duration"), R"({"a":7.0,"b":2.0,"c":4.0})");
}

// 200,000 keys took minutes when each key was looked up among the previous ones; one pass takes
// well under a second (the figure is in bench/LoadBench.cpp). The bound only catches a load that
// grows with the square of the keys.
TEST_F(SdkTest, AHugeDurationPreferenceLoadsInOnePass) {
  const int n = 200000;
  std::string text = "{";
  for (int i = 0; i < n; ++i) text += (i ? ",\"t" : "\"t") + std::to_string(i) + "\":" + std::to_string(i % 100);
  text += "}";
  engine::Prefs::SetString("test_duration", text);
  VeskDuration tracker("test_duration", VeskDurationMode::MultipleKey);
  auto t0 = std::chrono::steady_clock::now();
  tracker.LoadDataFromCache();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_EQ(tracker.keys.size(), static_cast<size_t>(n));
  EXPECT_EQ(tracker.keys[123456], "t123456");
  EXPECT_EQ(tracker.GetDuration("t199999"), 99);
  EXPECT_LT(seconds, 30.0);
}
