/*
 * Holds the record_json reader and writer to the behaviour of JsonUtility, which serves as the
 * reference. Most tests give both the same record or text and require equal output, equal
 * acceptance or equal refusal. Records that were read are compared by writing them out again, so
 * one text comparison covers every serialised field. Mixed supplies the range of field types, and
 * GameData checks the real save record.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/JsonUtility.h"
#include "engine/Log.h"
#include "foundation/GameData.h"
#include "foundation/RecordJson.h"

namespace {

using engine::JsonUtility;

// The gap between the values tells an enumerator's number apart from its position.
enum class Kind { A = 0, B = 3 };

struct Leaf {
  int id = 0;
  std::string name = "leaf";
  PV_FIELDS(id, name)
};

// Every kind of field the record serialiser knows.
struct Mixed {
  int i = 5;
  long long big = 0;
  unsigned u = 0;
  double d = -1;
  float f = 0.1f;
  bool on = false;
  std::string s = "dflt";
  Kind kind = Kind::A;
  std::vector<Leaf> leaves;
  std::vector<std::shared_ptr<Leaf>> shared;
  std::map<std::string, int> counts;
  std::vector<std::vector<int>> grid;
  engine::OrderedJson raw;
  Leaf one;
  PV_FIELDS(i, big, u, d, f, on, s, kind, leaves, shared, counts, grid, raw, one)
};

Mixed Filled() {
  Mixed m;
  m.i = -42;
  // This is 2^53 + 1, which a double cannot hold, so a detour through double would change it.
  m.big = 9007199254740993LL;
  // Above the largest signed 32-bit value, so it must be written as unsigned.
  m.u = 4000000000u;
  m.d = 845123456.125;
  m.f = 3.3f;
  m.on = true;
  // The spaces after \x07 and \x7f end the hex escapes; without the first one, the d of "del"
  // would be read as another hex digit.
  m.s = "quote \" back \\ tab \t nl \n bell \x07 del \x7f é 🍰";
  m.kind = Kind::B;
  m.leaves = {{1, "a"}, {2, "b/c"}};
  m.shared = {std::make_shared<Leaf>(Leaf{3, "s"}), nullptr};
  m.counts = {{"z", 1}, {"a", 2}};
  m.grid = {{1, 2}, {}, {3}};
  m.raw = engine::OrderedJson::parse(R"({"k":[1,2.5,"x",null,true]})");
  m.one = {9, ""};
  return m;
}

TEST(RecordJson, WritesTheTextOfTheRecordSerialiser) {
  EXPECT_EQ(record_json::ToJson(Filled()), JsonUtility::ToJson(Filled()));
  EXPECT_EQ(record_json::ToJson(Mixed{}), JsonUtility::ToJson(Mixed{}));
  // Includes negative zero, the smallest positive double and large and tiny magnitudes, where
  // number formats tend to differ.
  for (double d : {0.0, -0.0, 0.1, 1e-7, 1e21, 123456789012345678.0, -2.5, 1e15, 1e16, 5e-324}) {
    Mixed m;
    m.d = d;
    EXPECT_EQ(record_json::ToJson(m), JsonUtility::ToJson(m)) << d;
  }
  Mixed bad;
  // \xC3 announces a second byte that does not follow, and \xFF cannot occur in UTF-8. Both
  // writers must treat such bytes alike.
  bad.s = "broken \xC3 utf8 \xFF";
  EXPECT_EQ(record_json::ToJson(bad), JsonUtility::ToJson(bad));
}

TEST(RecordJson, WritesTheSaveRecordAsTheRecordSerialiserDoes) {
  GameData g;
  g.IIDOnBoard.push_back(std::make_shared<IngameItemData>("101_1_1", Point(3, 4)));
  g.IIDOnBoard.push_back(nullptr);
  g.decorationStates.push_back(DecorationState(112, {0, 50}));
  g.LiveopsData.Event1001.AddDice(EEvent1001Dice::Green, 3);
  g.user_iap_value = 1.99f;
  g.PlayerName = "Zoë";
  std::string text = record_json::ToJson(g);
  // A null list element is written as a fresh record; compare without its random instance id.
  auto a = engine::OrderedJson::parse(text);
  auto b = engine::OrderedJson::parse(JsonUtility::ToJson(g));
  a["IIDOnBoard"][1].erase("InstanceID");
  b["IIDOnBoard"][1].erase("InstanceID");
  EXPECT_EQ(a.dump(), b.dump());
}

// Texts read by both readers must give the same record.
TEST(RecordJson, ReadsLikeTheRecordSerialiser) {
  // All of these are accepted, though many are odd: unknown keys with nested content, values of
  // the wrong type, repeated keys, null list elements and a leading byte order mark. What counts
  // is that both readers resolve them in the same way.
  const char* texts[] = {
      R"({})",
      R"({"i":7,"unknown":{"deep":[1,{"x":[]}]},"s":"plain"})",
      R"({"i":"seven","s":12,"on":1,"leaves":{},"kind":3.0,"big":2.0,"u":-1})",
      R"({"i":2.5,"d":3,"f":"x","one":[1],"grid":[[1],[],[2,3]],"counts":{"b":2,"a":1,"b":5}})",
      R"({"i":1,"i":2,"s":"\u00e9\ud83c\udf70\n\"\/\\","kind":3})",
      R"({"leaves":[{"id":1,"name":null},7,{"bogus":1}],"shared":[{"id":4},3,null]})",
      R"(  {"d":-0.0,"big":-9223372036854775808,"u":4294967295,"on":false,"raw":{"a":[1,{"b":null}]}}  )",
      R"({"d":1E+2,"f":-2.5e-3,"one":{"id":-1,"name":"x","extra":[true,false,null]}})",
      "\xEF\xBB\xBF{\"i\":3}",
      "{\"s\":\"caf\xC3\xA9 \xF0\x9F\x8D\xB0\"}",
  };
  for (const char* text : texts) {
    Mixed viaEngine, viaStream;
    std::string e1, e2;
    bool ok1 = JsonUtility::FromJsonOverwrite(text, viaEngine, &e1);
    bool ok2 = record_json::FromJson(text, viaStream, &e2);
    EXPECT_TRUE(ok1) << text << ": " << e1;
    EXPECT_TRUE(ok2) << text << ": " << e2;
    // Both records go through the same writer, so a difference can only come from reading.
    EXPECT_EQ(JsonUtility::ToJson(viaStream), JsonUtility::ToJson(viaEngine)) << text;
  }
}

TEST(RecordJson, NumbersOutOfTheirFieldsRangeReadAsTheDefault) {
  // Both readers: the field keeps its default, never a wrapped or undefined value.
  const char* texts[] = {
      R"({"i":1e30})",
      R"({"i":99999999999})",
      R"({"i":-2147483649})",
      R"({"i":18446744073709551616})",
      R"({"big":9223372036854775808})",
      R"({"big":9.223372036854775808e18})",
      R"({"big":-1e19})",
      R"({"u":-1})",
      R"({"u":4294967296})",
      R"({"f":1e300})",
      R"({"kind":4294967296})",
  };
  // Each text sets a single field, so falling back to its default must leave the record equal to
  // an untouched one.
  const std::string fresh = JsonUtility::ToJson(Mixed{});
  for (const char* text : texts) {
    // The readers report the problem differently while both still succeed: JsonUtility logs one
    // warning, and record_json fills the damage string.
    int warnings = 0;
    int id = engine::Log::AddListener(
        [&](engine::LogLevel level, const std::string&) { warnings += level == engine::LogLevel::Warning; });
    Mixed viaEngine, viaStream;
    std::string damage;
    EXPECT_TRUE(JsonUtility::FromJsonOverwrite(text, viaEngine)) << text;
    // Removed before the second reader runs, so the count covers JsonUtility alone, and before the
    // captured counter goes out of scope.
    engine::Log::RemoveListener(id);
    EXPECT_TRUE(record_json::FromJson(text, viaStream, nullptr, &damage)) << text;
    EXPECT_EQ(JsonUtility::ToJson(viaEngine), fresh) << text;
    EXPECT_EQ(JsonUtility::ToJson(viaStream), fresh) << text;
    EXPECT_EQ(warnings, 1) << text;
    EXPECT_FALSE(damage.empty()) << text;
  }
  // The ends of each range still read.
  Mixed edge;
  ASSERT_TRUE(record_json::FromJson(
      R"({"i":-2147483648,"big":9223372036854775807,"u":4294967295,"f":3.4e38,"kind":3})", edge));
  EXPECT_EQ(edge.i, -2147483647 - 1);
  EXPECT_EQ(edge.big, 9223372036854775807LL);
  EXPECT_EQ(edge.u, 4294967295u);
  EXPECT_FLOAT_EQ(edge.f, 3.4e38f);
  Mixed edge2;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"i":2147483647,"big":-9223372036854775808,"i2":0})", edge2));
  EXPECT_EQ(edge2.i, 2147483647);
  // 9223372036854775808 does not fit long long even before the minus is applied, so the minimum is
  // written as a subtraction.
  EXPECT_EQ(edge2.big, -9223372036854775807LL - 1);
}

TEST(RecordJson, RefusesWhatTheRecordSerialiserRefuses) {
  // Covers text that is empty, cut off or followed by more, top-level values that are not objects,
  // and malformed numbers. The string cases include a raw control character, an overlong UTF-8
  // form and surrogates without a partner.
  const char* texts[] = {
      "", "   ", "{", "[]", "\"s\"", "7", "null", R"({"i":})", R"({"i":1,})", R"({} x)", R"({"i":01})",
      R"({"i":-})", R"({"i":1.})", R"({"i":.5})", R"({'i':1})", R"({"on":tru})", R"({"s":"a)", "{\"s\":\"\x01\"}",
      "{\"s\":\"\xFF\"}", "{\"s\":\"\xC0\xAF\"}", "{\"s\":\"\xED\xA0\x80\"}", R"({"s":"\ud83c"})", R"({"s":"\udf70"})",
      R"({"s":"\x"})", R"({"i" 1})", R"({"leaves":[1 2]})", R"({"a":[[[[[[)", R"({"i":1}{"i":2})"};
  for (const char* text : texts) {
    Mixed viaEngine, viaStream;
    EXPECT_FALSE(JsonUtility::FromJsonOverwrite(text, viaEngine)) << text;
    std::string error;
    EXPECT_FALSE(record_json::FromJson(text, viaStream, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(RecordJson, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  // The brackets are balanced, so depth is the only reason to refuse. They sit under an unknown
  // key, so the limit must also hold for values that are merely skipped.
  std::string deep = "{\"unknown\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
  Mixed m;
  std::string error;
  EXPECT_FALSE(record_json::FromJson(deep, m, &error));
  EXPECT_NE(error.find("nesting"), std::string::npos);
}

TEST(RecordJson, SaveRecordRoundTrips) {
  GameData g;
  g.IIDOnBoard.push_back(std::make_shared<IngameItemData>("21_2_1", Point(4, 3)));
  g.IIDOnBoard[0]->DropItemPoint = {{"101_1_1", "3"}};
  g.ListFreeGift = {{1, 2, 3}};
  g.EnergyTimeStamp = 1234.5;
  std::string text = record_json::ToJson(g);
  GameData back;
  ASSERT_TRUE(record_json::FromJson(text, back));
  // Comparing the texts covers nested items too, including the instance id written for the board
  // item.
  EXPECT_EQ(record_json::ToJson(back), text);
  // The loaded record owns a newly built item rather than sharing the source's.
  EXPECT_NE(back.IIDOnBoard[0].get(), g.IIDOnBoard[0].get());
}

}  // namespace
