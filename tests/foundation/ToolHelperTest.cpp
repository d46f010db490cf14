/*
 * Checks the helpers for time, text, numbers, copying and random picks in ToolHelper and Utils,
 * and the number parsing of the KeyValue records. Tests that depend on the clock or on world
 * objects use TimeStampTest, where hw sets or advances the time; the others are plain calls with
 * fixed inputs. Two time scales must not be mixed: the stamps count seconds from 2000-01-01 in
 * local time, while server time counts milliseconds from 1970 in UTC.
 */
#include <gtest/gtest.h>

#include <set>

#include "foundation/KeyValue.h"
#include "foundation/ToolHelper.h"
#include "foundation/Utils.h"
#include "tests/support/HeadlessWorld.h"

using engine::DateTime;

namespace {

class TimeStampTest : public HeadlessTest {};

// Under an hour the text is minutes and seconds, under a day hours and minutes, then days and
// hours; smaller units are dropped. 90061 s is 1 d 1 h 1 min 1 s and reads "1d 1h". Rounding comes
// before the split, so 59.9996 reads "01:00" and not "00:60".
TEST(CountdownText, FollowsTheDurationSteps) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "00:00"},     {-5, "00:00"},      {59, "00:59"},      {60, "01:00"},       {3599, "59:59"},
      {3600, "1h 0m"},  {86399, "23h 59m"}, {86400, "1d 0h"},   {90061, "1d 1h"},    {3 * 86400 + 7200, "3d 2h"},
      {249, "04:09"},   {59.9996, "01:00"}, {0.0004, "00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToolHelper::GetTextTime(c.seconds), c.text) << c.seconds;
  // Not a number counts as no time left, like a negative duration.
  EXPECT_EQ(ToolHelper::GetTextTime(std::nan("")), "00:00");
}

TEST_F(TimeStampTest, StampOfLocalTimeIgnoresTheZone) {
  // The stamp is 86400 s for the one whole day plus 30600 s for 8:30, so 117000 in each zone. The
  // offset is set before the local time, which is then given in that zone.
  for (int64_t offset : {0, 10800, -25200}) {
    hw.wall().SetOffset(offset);
    hw.SetLocalTime(2000, 1, 2, 8, 30, 0);
    EXPECT_DOUBLE_EQ(ToolHelper::ConvertToUnixTimeNow(), 117000.0) << offset;
    EXPECT_DOUBLE_EQ(Utils::ConvertToUnixTimeNow(), 117000.0);
  }
  EXPECT_DOUBLE_EQ(ToolHelper::ConvertToUnixTime(DateTime{2000, 1, 2, 8, 30, 0, 0}), 117000.0);
}

TEST_F(TimeStampTest, StampRoundTripsToTheMillisecond) {
  // DateTime holds milliseconds, so stamps with up to three decimals must return within half of
  // one. The list includes a stamp before the origin and one too large for a 32-bit integer.
  for (double s : {0.0, 117000.0, 1.5e6 + 0.123, 8.3e8 + 0.999, -86400.25, 3.0e9 + 0.001}) {
    double back = ToolHelper::ConvertToUnixTime(ToolHelper::ConvertFromUnixTime(s));
    EXPECT_NEAR(back, s, 0.0005) << s;
  }
  DateTime d = ToolHelper::ConvertFromUnixTime(117000.5);
  EXPECT_EQ(d, (DateTime{2000, 1, 2, 8, 30, 0, 500}));
}

TEST_F(TimeStampTest, OutOfRangeStampGivesTheOriginAndAnEvent) {
  std::vector<std::string> events;
  // The hook is shared by the whole program and captures a local vector, so it has to be reset
  // before the test ends. It fires once per bad stamp, three in all.
  ToolHelper::AnalyticsEvent = [&](const std::string& e) { events.push_back(e); };
  for (double s : {1e300, -1e300, std::nan("")}) EXPECT_EQ(ToolHelper::ConvertFromUnixTime(s), (DateTime{2000, 1, 1}));
  ToolHelper::AnalyticsEvent = nullptr;
  EXPECT_EQ(events, std::vector<std::string>(3, "ErrorConvertFromUnixTime"));
  // The Utils version has no fallback value: it throws where the ToolHelper one returns the
  // origin.
  EXPECT_THROW(Utils::ConvertFromUnixTime(1e300), std::out_of_range);
}

TEST(ServerTime, MillisecondsSince1970Utc) {
  EXPECT_EQ(ToolHelper::UnixTimeStampSeverToDateTime(0), (DateTime{1970, 1, 1}));
  EXPECT_EQ(ToolHelper::UnixTimeStampSeverToDateTime(1781524800123LL), (DateTime{2026, 6, 15, 12, 0, 0, 123}));
  // One millisecond before the origin must land in 1969, so the split into seconds and
  // milliseconds rounds down, not toward zero.
  EXPECT_EQ(ToolHelper::UnixTimeStampSeverToDateTime(-1), (DateTime{1969, 12, 31, 23, 59, 59, 999}));
}

// Whole dates are compared, not the time passed or the day alone: 20 May is past although 20 > 15,
// and 10 July is not although 10 < 15. Each moment is also asked as a stamp, and both overloads
// must agree.
TEST_F(TimeStampTest, PassNextDayOnlyForAnEarlierDate) {
  // Today is 2026-06-15 12:00 local.
  struct Case {
    DateTime moment;
    bool passed;
  } cases[] = {
      {{2026, 6, 15, 8, 0, 0}, false},    // earlier today
      {{2026, 6, 15, 23, 0, 0}, false},   // later today
      {{2026, 6, 14, 23, 59, 0}, true},   // yesterday 23:59
      {{2025, 12, 31, 12, 0, 0}, true},   // 31 December of last year
      {{2026, 5, 20, 12, 0, 0}, true},    // earlier month, later day
      {{2026, 6, 20, 0, 0, 0}, false},    // a future date
      {{2026, 7, 10, 0, 0, 0}, false},    // later month, earlier day: clock set back
      {{2027, 1, 1, 0, 0, 0}, false},     // next year
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToolHelper::IsPassNextDay(c.moment), c.passed) << c.moment.year << "-" << c.moment.month << "-" << c.moment.day;
    EXPECT_EQ(ToolHelper::IsPassNextDay(ToolHelper::ConvertToUnixTime(c.moment)), c.passed);
  }
}

TEST_F(TimeStampTest, DateFlagsCompareWholeDates) {
  // Today is 2026-06-15 (day 166 of the year).
  EXPECT_EQ(ToolHelper::TodayNumber(), 20260615);
  struct Case {
    int flag;
    bool passed;
  } cases[] = {
      {20260615, false},  // today
      {20250615, true},   // the same day last year
      {20260614, true},   // yesterday
      {20260616, false},  // tomorrow: clock set back
      {-1, true},         // never set
      {166, true},        // today's day of the year, as flags once held
  };
  for (const auto& c : cases) EXPECT_EQ(ToolHelper::IsDateNumberPassed(c.flag), c.passed) << c.flag;
}

TEST(TimeParts, HoursMinutesSeconds) {
  // 7384 = 2 * 3600 + 3 * 60 + 4.
  EXPECT_EQ(ToolHelper::GetHours(7384), 2);
  EXPECT_EQ(ToolHelper::GetMinutes(7384), 3);
  EXPECT_EQ(ToolHelper::GetSeconds(7384), 4);
  EXPECT_EQ(ToolHelper::GetHours(std::nanf("")), 0);
}

// The XOR works on UTF-16 units and repeats the key, here three units long. Applying it twice with
// one key gives the input back.
TEST(XOROperator, RoundTripsEveryCharacter) {
  const std::string key = "aZ\xC3\xA9";  // "aZé"
  for (std::string input : {std::string("caf\xC3\xA9"), std::string("\xF0\x9F\x98\x80 x"), std::string("aZ\xC3\xA9!"),
                            std::string(""), std::string("{\"Key\":\"Coin\"}")}) {
    std::string scrambled = Utils::XOROperator(input, key);
    // The length is kept in UTF-16 units; the UTF-8 byte count may change when a unit moves to
    // another range.
    EXPECT_EQ(Utils::ToUtf16(scrambled).size(), Utils::ToUtf16(input).size());
    EXPECT_EQ(Utils::XOROperator(scrambled, key), input);
  }
  // A character equal to its key character scrambles to U+0000.
  EXPECT_EQ(Utils::XOROperator("aZ", key), std::string("\0\0", 2));
  // A key that turns a character into a lone surrogate still round-trips.
  std::string odd = "\xE2\x90\x80z";  // U+2400 'z'
  std::string oddKey = "\xEF\xB0\x80";  // U+FC00: U+2400 ^ U+FC00 = U+D800
  std::string s = Utils::XOROperator(odd, oddKey);
  EXPECT_EQ(Utils::ToUtf16(s)[0], 0xD800);
  EXPECT_EQ(Utils::XOROperator(s, oddKey), odd);
  // An empty key leaves the text as it is.
  EXPECT_EQ(Utils::XOROperator("abc", ""), "abc");
}

TEST(NumberParse, AcceptsNumbersOnly) {
  // Blanks around the number and a leading sign are accepted.
  EXPECT_EQ(KeyValue("12", " -7 ").GetKeyToInt(), 12);
  EXPECT_EQ(KeyValue("12", " -7 ").GetValueToInt(), -7);
  EXPECT_FLOAT_EQ(KeyValue("1.5", "2.25").GetKeyToFloat(), 1.5f);
  // The key "x" is no number but does no harm, as only the half asked for is parsed.
  EXPECT_DOUBLE_EQ(KeyValue("x", "1234567.891").GetValueToDouble(), 1234567.891);
  EXPECT_EQ(KeyValueMaxLevel("204", "+3").GetValueToInt(), 3);
  // The whole text has to be a number that fits an int: 99999999999 is above 2147483647 and throws
  // instead of being cut off.
  for (const char* bad : {"", "abc", "1x", "1,5", "99999999999", "nan", "--1"})
    EXPECT_THROW(KeyValue("k", bad).GetValueToInt(), std::invalid_argument) << bad;
  EXPECT_THROW(KeyValue("k", "inf").GetValueToDouble(), std::invalid_argument);
}

TEST(PairRecords, SerialiseInFieldOrder) {
  using engine::JsonUtility;
  EXPECT_EQ(JsonUtility::ToJson(KeyValue("Coin", "5")), R"({"Key":"Coin","Value":"5"})");
  KeyValueMaxLevel m("204", "204_4_1,204_4_2");
  m.Source = "101_2_3";
  m.LevelThreshold = 4;
  EXPECT_EQ(JsonUtility::ToJson(m), R"({"Key":"204","Value":"204_4_1,204_4_2","Source":"101_2_3","LevelThreshold":4})");
  EXPECT_EQ(JsonUtility::ToJson(KeyIntValueBool(3, true)), R"({"Key":3,"Value":true})");
  // Writing has a fixed order, but reading goes by name: Value may come first, and the unknown
  // Other is ignored.
  auto back = JsonUtility::FromJson<KeyIntValueInt>(R"({"Value":9,"Key":2,"Other":1})");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, KeyIntValueInt(2, 9));
}

// Mixes a string, nested records, a double and a float, so that a copy which loses digits or
// shares its list is noticed.
struct Bag {
  std::string Name;
  std::vector<KeyValue> Items;
  double Stamp = 0;
  float Ratio = 0;
  PV_FIELDS(Name, Items, Stamp, Ratio)
};
// Has no PV_FIELDS. Cloning it still compiles and is refused at run time with ArgumentError.
struct NotARecord {
  int x = 0;
};

TEST(CloneTest, DeepCopiesRecords) {
  Bag b{"pack", {{"Coin", "5"}, {"204_4_3", "1"}}, 117000.123456789, 0.1f};
  // Both ways of copying must give exactly equal numbers, so the JSON one has to write enough
  // digits for 117000.123456789.
  for (Bag c : {ToolHelper::Clone(b), ToolHelper::CloneJson(b)}) {
    EXPECT_EQ(c.Name, b.Name);
    EXPECT_EQ(c.Items, b.Items);
    EXPECT_EQ(c.Stamp, b.Stamp);
    EXPECT_EQ(c.Ratio, b.Ratio);
  }
  Bag c = ToolHelper::Clone(b);
  c.Items[0].Value = "6";
  EXPECT_EQ(b.Items[0].Value, "5");
  EXPECT_EQ(ToolHelper::Clone(std::shared_ptr<Bag>()), nullptr);
  EXPECT_EQ(ToolHelper::CloneJson(std::shared_ptr<Bag>()), nullptr);
  // Shared elements are copied, not shared.
  std::vector<std::shared_ptr<KeyValue>> shared{std::make_shared<KeyValue>("a", "1")};
  auto copies = ToolHelper::Clone(shared);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_NE(copies[0], shared[0]);
  EXPECT_EQ(*copies[0], *shared[0]);
  auto list = ToolHelper::Clone(std::vector<KeyIntValueBool>{{1, true}, {2, false}});
  EXPECT_EQ(list, (std::vector<KeyIntValueBool>{{1, true}, {2, false}}));
  // Caught by hand rather than with EXPECT_THROW, because the message and ParamName are checked
  // too.
  try {
    ToolHelper::Clone(NotARecord{});
    FAIL() << "expected an argument error";
  } catch (const ArgumentError& e) {
    EXPECT_STREQ(e.what(), "The type must be serializable.");
    EXPECT_EQ(e.ParamName, "source");
  }
}

TEST(RandomInList, PicksFromTheList) {
  // An empty list gives the default value of the element type, 0 for int.
  EXPECT_EQ(ToolHelper::GetRandomInList(std::vector<int>{}), 0);
  std::set<int> seen;
  // With 200 draws from three values, the chance of missing one is negligible.
  for (int i = 0; i < 200; ++i) seen.insert(ToolHelper::GetRandomInList(std::vector<int>{4, 5, 6}));
  EXPECT_EQ(seen, (std::set<int>{4, 5, 6}));
}

TEST(NumberFormats, Helpers) {
  EXPECT_EQ(ToolHelper::FormatLong(999), "999");
  EXPECT_EQ(ToolHelper::FormatLong(1500), "1.50 K");
  EXPECT_EQ(ToolHelper::FormatLong(2500000), "2.50 M");
  EXPECT_EQ(ToolHelper::FormatLong(3000000000LL), "3.00 B");
  EXPECT_EQ(ToolHelper::FormatLong(4000000000000LL), "4.00 T");
  EXPECT_EQ(ToolHelper::FormatLong(1000000000000000LL), "1.00e15");
  EXPECT_EQ(ToolHelper::FormatMultiplier(12.5), "12.50");
  EXPECT_EQ(ToolHelper::FormatMultiplier(12500), "12.50 K");
  // Below 1000 the fraction is cut, not rounded, so 999.7 gives 999. Above that there are up to
  // two rounded decimals: 123456 / 1000 = 123.456 gives 123.46.
  EXPECT_EQ(ToolHelper::FormatDouble(999.7), "999");
  EXPECT_EQ(ToolHelper::FormatDouble(1000), "1 K");
  EXPECT_EQ(ToolHelper::FormatDouble(123456), "123.46 K");
  // The suffix index is the power of ten divided by 3: 15 / 3 = 5 is " a", and 93 / 3 = 31 is "
  // aa".
  EXPECT_EQ(ToolHelper::FormatDouble(2e15), "2 a");
  EXPECT_EQ(ToolHelper::FormatDouble(3.5e93), "3.50 aa");
  EXPECT_EQ(ToolHelper::FormatDouble2(0), "0");
  EXPECT_EQ(ToolHelper::FormatDouble2(57.9), "57");
  EXPECT_EQ(ToolHelper::FormatDouble2(5000), "5 K");
  EXPECT_EQ(ToolHelper::FormatFloat(1.5), "1.5");
  EXPECT_EQ(ToolHelper::FormatFloat(2), "2");
  EXPECT_EQ(ToolHelper::FormatFloat(1.234), "1.23");
  // Five entries, then a to z and aa to az: 5 + 26 + 26 = 57, with " az" last at 56.
  EXPECT_EQ(ToolHelper::TextFormat().size(), 57u);
  EXPECT_EQ(ToolHelper::TextFormat()[5], " a");
  EXPECT_EQ(ToolHelper::TextFormat()[56], " az");
}

TEST(TimeFormats, MinutesAndSeconds) {
  // FormatTime takes minutes, so its last part is 00: 125 is 2 h 5 min. FormatTimeSecond takes
  // seconds: 3723 is 1 h 2 min 3 s.
  EXPECT_EQ(Utils::FormatTime(5), "05:00");
  EXPECT_EQ(Utils::FormatTime(125), "2:05:00");
  EXPECT_EQ(Utils::FormatTime(-5), "-05:00");
  EXPECT_EQ(Utils::FormatTimeSecond(249), "04:09");
  EXPECT_EQ(Utils::FormatTimeSecond(3723), "1:02:03");
}

TEST(Nonce, Sha256AndRandomString) {
  EXPECT_EQ(Utils::GenerateSHA256NonceFromRawNonce("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  std::string r = Utils::GenerateRandomString(200);
  EXPECT_EQ(r.size(), 200u);
  // The 64 allowed characters are 26 + 26 letters, 10 digits, - and _.
  EXPECT_EQ(r.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos);
  EXPECT_NE(Utils::GenerateRandomString(32), Utils::GenerateRandomString(32));
  EXPECT_THROW(Utils::GenerateRandomString(0), std::invalid_argument);
  EXPECT_THROW(Utils::GenerateRandomString(-3), std::invalid_argument);
}

TEST(HtmlFromUri, OnlyWebAddresses) {
  EXPECT_EQ(ToolHelper::GetHtmlFromUri("file:///etc/hostname"), "");
  EXPECT_EQ(ToolHelper::GetHtmlFromUri("http://127.0.0.1:9/"), "");
}

// Both calls wait 0.5 s. At 0.3 s nothing has changed; at 0.7 s a is off, and the call for the
// destroyed b must have passed without touching it.
TEST_F(TimeStampTest, DelaySetActiveWaitsAndSkipsAGoneObject) {
  auto* a = world().CreateObject("A");
  auto* b = world().CreateObject("B");
  ToolHelper::DelaySetActive(a, false, 0.5f);
  ToolHelper::DelaySetActive(b, false, 0.5f);
  world().Destroy(b);
  hw.Advance(0.3);
  EXPECT_TRUE(a->ActiveSelf());
  hw.Advance(0.4);
  EXPECT_FALSE(a->ActiveSelf());
}

}  // namespace
