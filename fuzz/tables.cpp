// The configuration tables, shipped in data/ or fetched as remote values: every input is read
// as each table the game parses.
#include <string>
#include <vector>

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

template <class T>
void One(const std::string& text) {
  T out{};
  std::string error;
  config_parse::Parse(text, out, error);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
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
  return 0;
}
