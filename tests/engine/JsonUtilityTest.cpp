/*
 * Records are written to JSON and read back, with checks on the exact text produced and on what
 * survives imperfect input. PV_FIELDS names the members that take part, in the order they are
 * written. Reading is lenient about single values but strict about the text as a whole, which must
 * be a well-formed object.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/JsonUtility.h"

using engine::JsonUtility;

namespace {

enum class Mood { Calm = 0, Busy = 2 };

struct Inner {
  int id = 0;
  std::string name;
  PV_FIELDS(id, name)
};

struct Sample {
  int count = 5;
  double stamp = -1;
  float ratio = 0.1f;
  bool on = false;
  long long big = 0;
  std::string text = "dflt";
  Mood mood = Mood::Calm;
  std::vector<Inner> items;
  std::vector<int> numbers;
  Inner single;
  PV_FIELDS(count, stamp, ratio, on, big, text, mood, items, numbers, single)
};

TEST(JsonUtilityTest, WritesKeysInDeclarationOrderWithoutWhitespace) {
  Sample s;
  s.items.push_back({1, "a"});
  // The float 0.1f must print as 0.1, not as the longer decimal it has once widened to double. The
  // whole double -1 keeps its ".0", and the enum goes out as its number.
  EXPECT_EQ(JsonUtility::ToJson(s),
            R"({"count":5,"stamp":-1.0,"ratio":0.1,"on":false,"big":0,"text":"dflt","mood":0,)"
            R"("items":[{"id":1,"name":"a"}],"numbers":[],"single":{"id":0,"name":""}})");
}

TEST(JsonUtilityTest, MissingKeysKeepDefaultsUnknownKeysAreIgnored) {
  auto s = JsonUtility::FromJson<Sample>(R"({"stamp":3.5,"unknown":[1,2],"items":[{"id":4,"x":1}],"mood":2})");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->count, 5);
  EXPECT_EQ(s->text, "dflt");
  EXPECT_DOUBLE_EQ(s->stamp, 3.5);
  ASSERT_EQ(s->items.size(), 1u);
  EXPECT_EQ(s->items[0].id, 4);
  EXPECT_EQ(s->mood, Mood::Busy);
}

TEST(JsonUtilityTest, WrongKindsKeepDefaultsAndBrokenTextFails) {
  // No number is taken for a bool or a text, yet 2.0 is accepted for the integer big.
  auto s = JsonUtility::FromJson<Sample>(R"({"count":"seven","text":12,"items":{},"on":1,"big":2.0})");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->count, 5);
  EXPECT_EQ(s->text, "dflt");
  EXPECT_TRUE(s->items.empty());
  EXPECT_FALSE(s->on);
  EXPECT_EQ(s->big, 2);
  std::string err;
  EXPECT_FALSE(JsonUtility::FromJson<Sample>("{\"count\":", &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(JsonUtility::FromJson<Sample>("[1,2]"));
  Sample keep;
  keep.count = 42;
  // A failed overwrite must leave the target as it was, so the 42 survives.
  EXPECT_FALSE(JsonUtility::FromJsonOverwrite("", keep));
  EXPECT_EQ(keep.count, 42);
}

TEST(JsonUtilityTest, RoundTripsDoublesAndStringsExactly) {
  Sample s;
  s.stamp = 798765432.123;
  // This is 2^53 + 1, which a double cannot hold: passing through one would give ...992.
  s.big = 9007199254740993LL;
  // The explicit length of 22 bytes keeps the embedded NUL and what follows it; without it the
  // string would end after "a".
  s.text = std::string("caf\xC3\xA9 \xF0\x9F\x8D\x95 a\0b \"q\" \\ \n", 22);
  std::string text = JsonUtility::ToJson(s);
  EXPECT_NE(text.find("798765432.123"), std::string::npos);
  auto back = JsonUtility::FromJson<Sample>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->stamp, 798765432.123);
  EXPECT_EQ(back->big, 9007199254740993LL);
  EXPECT_EQ(back->text, s.text);
  EXPECT_EQ(back->text.size(), 22u);
  EXPECT_EQ(JsonUtility::ToJson(*back), text);
}

struct Holder {
  std::vector<std::shared_ptr<Inner>> items;
  PV_FIELDS(items)
};

TEST(JsonUtilityTest, SharedRecordsAreWrittenAsObjectsAndReadAsFreshRecords) {
  Holder h;
  h.items = {std::make_shared<Inner>(Inner{1, "a"}), nullptr};
  EXPECT_EQ(JsonUtility::ToJson(h), R"({"items":[{"id":1,"name":"a"},{"id":0,"name":""}]})");
  Holder back;
  // The element 3 is not an object, but it still gets a record of its own with default values, so
  // positions in the list are kept.
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"items":[{"id":2},3]})", back));
  ASSERT_EQ(back.items.size(), 2u);
  ASSERT_TRUE(back.items[0] && back.items[1]);
  EXPECT_EQ(back.items[0]->id, 2);
  EXPECT_EQ(back.items[1]->id, 0);
}

}  // namespace
