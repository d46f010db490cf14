/*
 * Pins the exact results of the time, cipher and random-string helpers, including negative and
 * empty input.
 */
#include <gtest/gtest.h>

#include "sdk/Utils.h"

using vesk::Utils;

TEST(VeskUtils, TimeTexts) {
  struct Case {
    int value;
    std::string minutes, seconds;
  };
  // FormatTime takes minutes, FormatTimeSecond seconds; both add an hours part once the value
  // reaches 60 of the next unit down. So 125 gives "2:05:00" as minutes and "02:05" as seconds.
  // For negative values the sign stays on the part that is not zero.
  const Case cases[] = {
      {0, "00:00", "00:00"},      {5, "05:00", "00:05"},       {59, "59:00", "00:59"},
      {60, "1:00:00", "01:00"},   {125, "2:05:00", "02:05"},   {3599, "59:59:00", "59:59"},
      {3600, "60:00:00", "1:00:00"}, {3725, "62:05:00", "1:02:05"}, {-5, "-05:00", "00:-05"},
      {-60, "-1:00:00", "-01:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utils::FormatTime(c.value), c.minutes) << c.value;
    EXPECT_EQ(Utils::FormatTimeSecond(c.value), c.seconds) << c.value;
  }
  // 7322.5 s is 2 h, 2 min and 2.5 s.
  EXPECT_EQ(Utils::GetHours(7322.5f), 2);
  EXPECT_EQ(Utils::GetMinutes(7322.5f), 2);
  EXPECT_EQ(Utils::GetSeconds(7322.5f), 2);
  // Truncates towards zero: -1.5 minutes gives -1, not -2.
  EXPECT_EQ(Utils::GetMinutes(-90.0f), -1);
}

TEST(VeskUtils, EpochIs2000Utc) {
  EXPECT_DOUBLE_EQ(Utils::ConvertToUnixTime(engine::DateTime{2000, 1, 1, 0, 0, 0, 0}), 0.0);
  // One day is 86400 s, plus 1 s and 500 ms.
  EXPECT_DOUBLE_EQ(Utils::ConvertToUnixTime(engine::DateTime{2000, 1, 2, 0, 0, 1, 500}), 86401.5);
  auto d = Utils::ConvertFromUnixTime(86401.5);
  EXPECT_EQ(d, (engine::DateTime{2000, 1, 2, 0, 0, 1, 500}));
}

TEST(VeskUtils, XorIsItsOwnInverseAndNeedsAKey) {
  std::u16string text = u"h\u00e9llo w\u00f6rld";
  auto once = Utils::XOROperator(text, u"QbrMo");
  EXPECT_NE(once, text);
  EXPECT_EQ(Utils::XOROperator(once, u"QbrMo"), text);
  EXPECT_THROW(Utils::XOROperator(text, u""), std::invalid_argument);
}

TEST(VeskUtils, NoncesAndDigests) {
  EXPECT_EQ(Utils::GenerateSHA256NonceFromRawNonce("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  auto s = Utils::GenerateRandomString(40);
  EXPECT_EQ(s.size(), 40u);
  // The alphabet has no capital W.
  EXPECT_EQ(s.find('W'), std::string::npos);
  EXPECT_EQ(s.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._"), std::string::npos);
  EXPECT_NE(Utils::GenerateRandomString(40), s);
  EXPECT_THROW(Utils::GenerateRandomString(0), std::invalid_argument);
}
