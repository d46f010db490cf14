// The configuration tables, shipped in data/ or fetched as remote values: every input is read
// as each table the game parses, and as a locale file, both directly and through a parsed
// document; the two must give the same answer, records and log lines.
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "engine/Localization.h"
#include "engine/Log.h"

#include "foundation/ConfigParse.h"
#include "foundation/ConfigRecords.h"
#include "foundation/FreeGiftConfig.h"
#include "foundation/IngameItemData.h"
#include "foundation/ItemDataBase.h"
#include "foundation/ItemType8Config.h"
#include "foundation/KeyValue.h"
#include "fuzz/FuzzCommon.h"
#include "progression/DailyMissionsController.h"
#include "shop/ShopItemConfig.h"

namespace {

std::vector<std::string>* lines = nullptr;

// Item instances get a fresh random id each; those ids are masked before the records are compared.
template <class T>
std::string Records(const T& value) {
  static const std::regex instance("\"InstanceID\":\"[0-9a-f]{32}\"");
  return std::regex_replace(engine::JsonUtility::ToJson(value), instance, "\"InstanceID\":\"?\"");
}

template <class T>
void One(const std::string& text) {
  std::vector<std::string> logDirect, logDocument;
  T direct{}, document{};
  std::string errorDirect, errorDocument;
  lines = &logDirect;
  bool a = config_parse::Parse(text, direct, errorDirect);
  lines = &logDocument;
  bool b = config_parse::ParseByDocument(text, document, errorDocument);
  lines = nullptr;
  if (a != b || errorDirect.empty() != errorDocument.empty() || logDirect != logDocument ||
      Records(direct) != Records(document))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  engine::Log::AddListener([](engine::LogLevel, const std::string& m) {
    if (lines) lines->push_back(m);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  One<ConfigTable<GameTask>>(text);
  One<::DoubleBubbleConfig>(text);
  One<ConfigTable<MilestonesData>>(text);
  One<std::vector<std::string>>(text);
  One<ConfigTable<DiscoveryReward>>(text);
  One<::FreeGiftConfig>(text);
  One<ConfigTable<TipSpawnConfig>>(text);
  One<::MultiplierConfig>(text);
  One<std::vector<ItemDataBase>>(text);
  One<ConfigTable<PlayerLevelData>>(text);
  One<ConfigTable<KeyValueMaxLevel>>(text);
  One<ConfigTable<ItemType8Config>>(text);
  One<std::vector<DailyGameTask>>(text);
  One<std::vector<DailyMissionsData>>(text);
  One<std::vector<ShopItemConfig>>(text);
  One<IngameItemList>(text);
  One<std::vector<InitItemIDs>>(text);
  if (engine::LocaleTexts(text) != engine::LocaleTextsByDocument(text)) std::abort();
  return 0;
}
