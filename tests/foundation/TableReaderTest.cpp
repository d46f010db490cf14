// The direct table reader against the document path it replaces: the same records, the same
// answer and the same log lines for every shipped table and for broken or unusual texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/JsonReader.h"
#include "engine/Log.h"
#include "foundation/ConfigParse.h"
#include "foundation/ConfigRecords.h"
#include "foundation/FreeGiftConfig.h"
#include "foundation/GameData.h"
#include "foundation/IngameItemData.h"
#include "foundation/ItemDataBase.h"
#include "foundation/ItemType8Config.h"
#include "foundation/KeyValue.h"
#include "progression/DailyMissionsController.h"
#include "progression/DecorationDataController.h"
#include "shop/ShopItemConfig.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using engine::JsonUtility;
using namespace std::string_literals;

// Collects the text of each line logged while run executes; the level is dropped. The listener
// holds a reference to the local vector, so it has to be removed before the return.
std::vector<std::string> Logged(const std::function<void()>& run) {
  std::vector<std::string> lines;
  int id = engine::Log::AddListener([&](engine::LogLevel, const std::string& m) { lines.push_back(m); });
  run();
  engine::Log::RemoveListener(id);
  return lines;
}

// The records as text; item instances get a fresh random id each, so those are masked.
template <class T>
std::string Records(const T& value) {
  // The pattern takes exactly 32 lower-case hex digits. Without the mask, two parses of one text
  // would differ in their ids alone.
  static const std::regex instance("\"InstanceID\":\"[0-9a-f]{32}\"");
  return std::regex_replace(JsonUtility::ToJson(value), instance, "\"InstanceID\":\"?\"");
}

// What one parse left behind, compared field by field. For the error only its presence is kept, so
// the two paths may word the same failure differently.
struct Outcome {
  bool ok = false;
  bool hasError = false;
  std::string records;
  std::vector<std::string> logs;
};

// Runs one of the two paths on a fresh, value-initialised T. The records are taken even when the
// parse fails, so a half-filled result has to match as well.
template <class T>
Outcome ParseWith(const std::string& text, bool direct) {
  Outcome o;
  T out{};
  std::string error;
  o.logs = Logged([&] {
    o.ok = direct ? config_parse::Parse(text, out, error) : config_parse::ParseByDocument(text, out, error);
  });
  o.hasError = !error.empty();
  o.records = Records(out);
  return o;
}

// Like ParseWith, but the text is laid over a copy of start, so a field absent from the text shows
// whether a path keeps the old value.
template <class T>
Outcome OverwriteWith(const std::string& text, const T& start, bool direct) {
  Outcome o;
  T out = start;
  std::string error;
  o.logs = Logged([&] {
    o.ok = direct ? JsonUtility::FromJsonOverwrite(text, out, &error)
                  : JsonUtility::FromJsonOverwriteByDocument(text, out, &error);
  });
  o.hasError = !error.empty();
  o.records = Records(out);
  return o;
}

// EXPECT rather than ASSERT, so one text can report all four differences and the loops go on to
// the next text.
void ExpectSame(const Outcome& direct, const Outcome& document, const std::string& what) {
  EXPECT_EQ(direct.ok, document.ok) << what;
  EXPECT_EQ(direct.hasError, document.hasError) << what;
  EXPECT_EQ(direct.records, document.records) << what;
  EXPECT_EQ(direct.logs, document.logs) << what;
}

// Every kind of field the tables use.
enum class Kind : int8_t { None = 0, Some = 3 };

// The defaults are not zero or empty, so a field the text left alone can be told from one that was
// set to zero.
struct Leaf {
  int id = 7;
  std::string name = "leaf";
  PV_FIELDS(id, name)
};

// PV_FIELDS sees just the names it is given, so a field added here has to go into that list too,
// or the comparison misses it.
struct Probe {
  int i = -1;
  int64_t big = 5;
  uint8_t small = 9;
  unsigned u = 3;
  float f = 0.5f;
  double d = 2.5;
  bool on = true;
  // The enum is stored in an int8_t, whose top is 127; the text with 200 is therefore a number
  // that does not fit.
  Kind kind = Kind::Some;
  std::string s = "dflt";
  std::vector<int> list = {1, 2};
  std::map<std::string, int> byName = {{"k", 1}};
  Leaf leaf;
  std::vector<Leaf> leaves;
  std::shared_ptr<Leaf> shared;
  std::vector<std::shared_ptr<const Leaf>> sharedRows;
  engine::OrderedJson raw;
  PV_FIELDS(i, big, small, u, f, d, on, kind, s, list, byName, leaf, leaves, shared, sharedRows, raw)
};

// Texts for one Probe record; each is also read as a one-row table.
const std::vector<std::string> kRecordTexts = {
    R"({})",
    R"({"i":4,"big":-9223372036854775808,"small":255,"u":4294967295,"f":0.1,"d":1e-310,"on":false,"kind":0,"s":"x"})",
    R"({"leaf":{"id":2},"leaves":[{"name":"a"},5,{"id":3,"zz":[1,{"q":null}]}],"shared":{"id":9},"sharedRows":[{},7]})",
    R"({"byName":{"a":1,"b":"no","c":2.5},"list":[1,"x",3.0,4.5,null],"raw":{"b":[1,2],"a":{"x":true}}})",
    // values of the wrong kind keep the defaults quietly
    R"({"i":"4","big":true,"small":[1],"f":"1","d":null,"on":1,"kind":1.0,"s":5,"list":{},"byName":[],"leaf":[]})",
    R"({"i":2.0,"big":1e3,"u":-0,"f":-0.0,"d":-0,"i":2})",  // a duplicate key
    R"({"s":"x","s":5})",                                   // the last value counts, of the wrong kind too
    R"({"leaf":{"id":1},"leaf":{"name":"n"}})",             // ... and a record is read from the last one
    R"({"leaf":{"id":1,"id":"2"}})",                        // a duplicate key one level down
    R"({"byName":{"a":1,"a":2}})",                          // a duplicate key in a map
    R"({"\u0069":8,"n\u00e9e":"\ud83d\ude00\u00e9\n\t\"\\\/\b\f\r","s":"caf\u00e9 \u2603"})",
    "{\"s\":\"\xC3\xA9\xE2\x98\x83\xF0\x9F\x98\x80\"}",
    // numbers that do not fit their fields: the document path logs them
    R"({"i":2147483648})",
    R"({"small":256})",
    R"({"u":-1})",
    R"({"kind":200})",
    R"({"big":18446744073709551615})",
    R"({"big":18446744073709551616})",
    R"({"big":-9223372036854775809})",
    R"({"i":1e10,"small":-1})",
    R"({"f":1e39})",
    R"({"d":1e308,"f":3.4028234e38})",
    R"({"d":-1e-400,"f":1e-50,"i":-0.0})",
    R"({"i":2.5,"u":4294967296.0})",
    // broken or not plain texts: the document path decides
    "",
    " ",
    "{",
    R"({"i":1,})",
    R"({"i":01})",
    R"({"i":1.})",
    R"({"i":.5})",
    R"({"i":+1})",
    R"({"i":1e})",
    R"({"d":1e400})",
    R"({"i":-})",
    R"({"s":"a)",
    "{\"s\":\"a\nb\"}",
    "{\"s\":\"\xC3\"}",
    "{\"s\":\"\xC0\xAF\"}",
    "{\"s\":\"\xED\xA0\x80\"}",
    "{\"s\":\"\xF4\x90\x80\x80\"}",
    R"({"s":"\ud800"})",
    R"({"s":"\udc00\ud800"})",
    R"({"s":"\ud800\u0041"})",
    R"({"s":"\x41"})",
    R"({"s":"\u12"})",
    R"({"on":True})",
    R"({"on":tru})",
    R"({"s":nul})",
    R"({"i":1} x)",
    R"({"i":1}{})",
    R"({'i':1})",
    R"({i:1})",
    R"({"i" 1})",
    R"({"i":1 "u":2})",
    R"([{"i":1}])",
    R"("text")",
    "42",
    "null",
    "\xEF\xBB\xBF{\"i\":3}",
    "\xEF\xBB{\"i\":3}",
    " \t\r\n{ \"i\" : 3 , \"s\" : \"y\" } \n",
    "{\"i\":1}\0"s,
    "{\"s\":\"a\0b\"}"s,
    "{\"raw\":" + std::string(300, '[') + std::string(300, ']') + "}",
    "{\"leaves\":" + std::string(40, '[') + std::string(40, ']') + "}",
};

// Each text goes through four shapes: a fresh record, an overwrite, a one-row ConfigTable and a
// plain vector. The last two compare what a bad row does to a whole table.
TEST(TableReaderTest, RecordsMatchTheDocumentPathForEveryText) {
  // The values set here differ from Probe's own defaults. If one path kept an absent i and the
  // other reset it, the records would show 11 against -1.
  Probe start;
  start.i = 11;
  start.leaves = {Leaf{}};
  start.shared = std::make_shared<Leaf>();
  for (const auto& text : kRecordTexts) {
    ExpectSame(ParseWith<Probe>(text, true), ParseWith<Probe>(text, false), "record: " + text);
    ExpectSame(OverwriteWith(text, start, true), OverwriteWith(text, start, false), "overwrite: " + text);
    // The brackets change what some texts mean: the empty text becomes the valid table [], and
    // [{"i":1}] becomes a list inside a list.
    const std::string table = "[" + text + "]";
    ExpectSame(ParseWith<ConfigTable<Probe>>(table, true), ParseWith<ConfigTable<Probe>>(table, false),
               "table: " + table);
    ExpectSame(ParseWith<std::vector<Probe>>(table, true), ParseWith<std::vector<Probe>>(table, false),
               "rows: " + table);
  }
}

TEST(TableReaderTest, TablesMatchTheDocumentPath) {
  const std::vector<std::string> tables = {
      "[]",
      " [ ] ",
      R"([7, {"i":1}, "x", null, [], {"i":2}, true])",  // rows that are not objects are skipped
      R"([{"i":1},{"i":1e20},{"i":2}])",
      R"([{"i":1},])",
      R"([{"i":1}] [])",
      R"({"i":1})",
      "[",
      "[[{\"i\":1}]]",
  };
  for (const auto& text : tables) {
    ExpectSame(ParseWith<ConfigTable<Probe>>(text, true), ParseWith<ConfigTable<Probe>>(text, false), text);
    ExpectSame(ParseWith<std::vector<int>>(text, true), ParseWith<std::vector<int>>(text, false), text);
    ExpectSame(ParseWith<std::vector<std::string>>(text, true), ParseWith<std::vector<std::string>>(text, false),
               text);
  }
  // 18446744073709551615 is 2^64 - 1: it fits the uint64_t list but not the int one, while -1 does
  // the opposite.
  const std::vector<std::string> scalars = {R"([1,"a",2.0,2.5,-3,1e3,18446744073709551615,-1,null,[2],{"a":1}])",
                                            R"(["a","\u00e9",1,true])"};
  for (const auto& text : scalars) {
    ExpectSame(ParseWith<std::vector<int>>(text, true), ParseWith<std::vector<int>>(text, false), text);
    ExpectSame(ParseWith<std::vector<uint64_t>>(text, true), ParseWith<std::vector<uint64_t>>(text, false), text);
    ExpectSame(ParseWith<std::vector<double>>(text, true), ParseWith<std::vector<double>>(text, false), text);
    ExpectSame(ParseWith<std::vector<std::string>>(text, true), ParseWith<std::vector<std::string>>(text, false),
               text);
  }
}

// The direct reader takes the whole text itself (no fallback) and gives the document's records.
template <class T>
void ShippedTable(const std::string& file) {
  auto text = engine::Files::Read(engine::Files::Join(HeadlessWorld::DataDir(), file));
  // ASSERT_TRUE returns from this function alone, which is why it must return void: an unreadable
  // file fails here before text is dereferenced, and the tables after it are still checked.
  ASSERT_TRUE(text) << file;
  T direct{};
  int skipped = 0;
  bool read = false;
  // ReadRows takes lists and counts the rows it skipped; other records go through ReadText and
  // leave skipped at 0. With if constexpr the branch not taken is discarded, so each T has to suit
  // just one of the two readers.
  if constexpr (config_parse::ListOf<T>::value) read = engine::json_read::ReadRows(*text, direct, skipped);
  else read = engine::json_read::ReadText(*text, direct, true);
  // Parse would hide a fallback, since its answer should be the same by either path. Calling the
  // reader itself shows that it managed the text alone.
  EXPECT_TRUE(read) << file << " was not read directly";
  EXPECT_EQ(skipped, 0) << file;
  ExpectSame(ParseWith<T>(*text, true), ParseWith<T>(*text, false), file);
  EXPECT_EQ(Records(direct), ParseWith<T>(*text, false).records) << file;
}

// The test does not search the data folder: a new table file needs its own line here, paired with
// the type it is read into.
TEST(TableReaderTest, EveryShippedTableReadsAsThroughTheDocument) {
  ShippedTable<ConfigTable<GameTask>>("task_data.json");
  ShippedTable<std::vector<DailyGameTask>>("DailyTask.json");
  ShippedTable<ConfigTable<MilestonesData>>("Milestones_Data.json");
  ShippedTable<::DoubleBubbleConfig>("Double_Bubble_Config.json");
  ShippedTable<std::vector<std::string>>("DiscoveryList.json");
  ShippedTable<ConfigTable<DiscoveryReward>>("DiscoveryRewards.json");
  ShippedTable<::FreeGiftConfig>("free_gift_config.json");
  ShippedTable<ConfigTable<TipSpawnConfig>>("tip_spawn_config.json");
  ShippedTable<::MultiplierConfig>("multiplier_config.json");
  ShippedTable<std::vector<ItemDataBase>>("Item_Data.json");
  ShippedTable<ConfigTable<PlayerLevelData>>("Level_Data.json");
  ShippedTable<ConfigTable<KeyValueMaxLevel>>("Info_Max_Level.json");
  ShippedTable<ConfigTable<ItemType8Config>>("Item_Type_8_Data.json");
  ShippedTable<std::vector<DailyMissionsData>>("DailyMissions.json");
  ShippedTable<std::vector<ShopItemConfig>>("Shop_Item_Config.json");
  ShippedTable<IngameItemList>("First_Board_Data.json");
  ShippedTable<IngameItemList>("First_Board_Data1.json");
  ShippedTable<std::vector<InitItemIDs>>("First_Drops_Data.json");
  ShippedTable<DecorationCollection>("decoration_data.json");
  ShippedTable<Collectibles>("collectible_data.json");
}

}  // namespace
