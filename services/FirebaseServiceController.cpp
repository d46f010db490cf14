/*
 * Finds the text of each config table by trying sources in a fixed order: the remote value, the
 * test variant's resource, then the plain local resource. The named getters only supply keys to
 * GetConfigText, which makes that choice. The variant list and the remote snapshot are file-wide
 * caches tied to the current world, so a change of world makes them stale without a call.
 * TakeRemoteSnapshot has to run before the first read if a whole run is to see one set of remote
 * values, and ClearCache drops both caches.
 */
#include "services/FirebaseServiceController.h"

#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/JsonUtility.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "foundation/KeyValue.h"
#include "platform/RemoteConfig.h"
#include "services/APIController.h"

using engine::Log;

// When true, GetConfigText and the variant list skip remote values, so tables come from local
// resources alone.
bool FirebaseServiceController::IsTestMode = false;
// When set, it answers each GetRemoteValue call in place of both the snapshot and the live remote
// config.
std::function<std::string(const std::string&)> FirebaseServiceController::RemoteValueSource;

namespace {

// The test-variant list, read once per world.
struct VariantCache {
  // Only compared with the current world and never followed, so a pointer to a world that has
  // ended does no harm here. Null stands for no current world.
  const engine::World* world = nullptr;
  // Tells a list that was read and came out empty from one not read yet, so an empty list is not
  // read again on each lookup.
  bool loaded = false;
  std::vector<KeyValue> variants;
};
VariantCache g_variants;

// The active remote values when the load began, per world.
struct RemoteSnapshot {
  const engine::World* world = nullptr;
  // Needed beside the map, because a snapshot may validly hold no values.
  bool taken = false;
  std::map<std::string, std::string> values;
};
RemoteSnapshot g_snapshot;

std::vector<KeyValue> ParseVariantList(const std::string& text) {
  std::vector<KeyValue> out;
  // The last argument turns parse exceptions off. Broken text gives a discarded value, which is
  // not an array and so takes the same exit as JSON of the wrong shape.
  auto j = engine::OrderedJson::parse(text, nullptr, false);
  if (!j.is_array()) {
    Log::Warning("ABTest: the variant list is not a JSON list; no variants used");
    return out;
  }
  engine::JsonUtility::FromJsonValue(j, out);
  return out;
}

// The reference points into the cache and holds only until the list is reloaded or ClearCache
// runs.
const std::vector<KeyValue>& Variants() {
  const engine::World* w = engine::World::HasCurrent() ? &engine::World::Current() : nullptr;
  if (!g_variants.loaded || g_variants.world != w) {
    // Marked as loaded before reading, so missing or refused text leaves an empty list for this
    // world instead of a new try at each call.
    g_variants = VariantCache{w, true, {}};
    // Test mode never reads the remote variant list.
    std::string text = FirebaseServiceController::IsTestMode ? std::string()
                                                              : FirebaseServiceController::GetRemoteValue("AB_test_config");
    if (text.empty()) {
      if (auto local = engine::Resources::LoadText("ABTest/AB_test_config")) text = *local;
    }
    if (!text.empty()) g_variants.variants = ParseVariantList(text);
  }
  return g_variants.variants;
}

}  // namespace

// In the one-argument getters a single key serves as remote key, variant key and resource name, so
// its spelling and case must fit all three.
std::string FirebaseServiceController::GetItemData() { return GetConfigText("Item_Data"); }
std::string FirebaseServiceController::GetTaskData() { return GetConfigText("task_data"); }
std::string FirebaseServiceController::GetLevelData() { return GetConfigText("Level_Data"); }
std::string FirebaseServiceController::GetMilestonesData() { return GetConfigText("Milestones_Data"); }
std::string FirebaseServiceController::GetDiscoveryList() { return GetConfigText("DiscoveryList"); }
std::string FirebaseServiceController::GetDiscoveryRewards() { return GetConfigText("DiscoveryRewards"); }
std::string FirebaseServiceController::GetDoubleBubbleConfig() { return GetConfigText("Double_Bubble_Config"); }
std::string FirebaseServiceController::GetFreeGiftData() { return GetConfigText("free_gift_config"); }
std::string FirebaseServiceController::GetTipSpawnConfig() { return GetConfigText("tip_spawn_config"); }
std::string FirebaseServiceController::GetMultiplierConfig() { return GetConfigText("multiplier_config"); }
std::string FirebaseServiceController::GetInfoMaxLevel() { return GetConfigText("Info_Max_Level"); }
std::string FirebaseServiceController::GetItemType8Config() { return GetConfigText("Item_Type_8_Data"); }
std::string FirebaseServiceController::GetFirstBoardData() {
  // Repeats the test-mode check so that the log line does not read the remote value in test mode
  // either.
  Log::Info("First_Board_Data remote: " + (IsTestMode ? std::string() : GetRemoteValue("First_Board_Data")));
  return GetConfigText("First_Board_Data");
}
std::string FirebaseServiceController::GetFirstBoardData1() {
  Log::Info("First_Board_Data1 remote: " + (IsTestMode ? std::string() : GetRemoteValue("First_Board_Data1")));
  return GetConfigText("First_Board_Data1");
}
std::string FirebaseServiceController::GetFirstDropsData() { return GetConfigText("First_Drops_Data"); }
std::string FirebaseServiceController::GetDailygameTask() { return GetConfigText("DailyTask"); }
std::string FirebaseServiceController::GetShopItemConfig() { return GetConfigText("Shop_Item_Config"); }
// The remote key has no folder but the resource does. The variant is looked up by the second name
// too, so its list entry must be keyed "Liveops/liveops_config".
std::string FirebaseServiceController::GetLiveopsConfig() { return GetConfigText("liveops_config", "Liveops/liveops_config"); }
std::string FirebaseServiceController::GetEventCollectConfig() {
  return GetConfigText("event_collect_config", "Liveops/event_collect_config");
}
std::string FirebaseServiceController::GetEventAchievementConfig() {
  return GetConfigText("event_achievement_config", "Liveops/event_achievement_config");
}
std::string FirebaseServiceController::GetShop1001Config() {
  return GetConfigText("shop_1001_config", "Liveops/shop_1001_config");
}
std::string FirebaseServiceController::GetBoard1001Config() {
  return GetConfigText("board_1001_config", "Liveops/board_1001_config");
}

// Read from the remote value alone, with no local fallback. Anything but exactly "1", a missing
// value included, gives false.
bool FirebaseServiceController::GetEnableGiftCodeIOS() { return GetRemoteValue("EnableGiftCodeIOS") == "1"; }

std::string FirebaseServiceController::GetConfigText(const std::string& key) { return GetConfigText(key, key); }

std::string FirebaseServiceController::GetConfigText(const std::string& remoteKey, const std::string& key) {
  if (!IsTestMode) {
    std::string remote = GetRemoteValue(remoteKey);
    // An empty remote value counts as not set, so a table cannot be blanked remotely.
    if (!remote.empty()) return remote;
  }
  std::string variant = GetABTestVariant(key);
  // Variant "0" means the plain table, the same as no variant. For key "task_data", variant "2"
  // loads "ABTest/task_data_2"; if that resource does not exist, the plain "task_data" is used.
  if (!variant.empty() && variant != "0") {
    // The variant becomes part of a resource path, so a name with a slash or dot could point to
    // another folder. A refused name falls back to the plain table.
    if (!IsSafeVariantName(variant)) {
      Log::Warning("ABTest: variant of " + key + " refused (not a plain name)");
    } else if (auto text = engine::Resources::LoadText("ABTest/" + key + "_" + variant)) {
      Log::Info("ABTest: " + key + "_" + variant);
      return std::move(*text);
    }
  }
  if (auto local = GetLocalText(key)) return std::move(*local);
  Log::Debug("config table " + key + ": no remote value and no local resource");
  return "";
}

std::optional<std::string> FirebaseServiceController::GetLocalText(const std::string& key) {
  return engine::Resources::LoadText(key);
}

std::string FirebaseServiceController::GetRemoteValue(const std::string& key) {
  if (RemoteValueSource) return RemoteValueSource(key);
  const engine::World* w = engine::World::HasCurrent() ? &engine::World::Current() : nullptr;
  // A snapshot taken in another world is ignored. Within the right one a missing key gives an
  // empty string and does not fall through to the live config, which would mix two sets of values.
  if (g_snapshot.taken && g_snapshot.world == w) {
    auto it = g_snapshot.values.find(key);
    return it == g_snapshot.values.end() ? std::string() : it->second;
  }
  return platform::RemoteConfig::GetString(key);
}

// Copies the active values, so a set activated later in the run is not seen until the next
// snapshot.
void FirebaseServiceController::TakeRemoteSnapshot() {
  const engine::World* w = engine::World::HasCurrent() ? &engine::World::Current() : nullptr;
  g_snapshot = RemoteSnapshot{w, true, platform::RemoteConfig::ActiveValues()};
  Log::Info("remote config: version " + std::to_string(platform::RemoteConfig::ActiveVersion()) + " used for this run");
}

// The first entry with the key wins if the list holds duplicates. No entry gives an empty string,
// which GetConfigText treats as no variant.
std::string FirebaseServiceController::GetABTestVariant(const std::string& key) {
  for (const auto& kv : Variants())
    if (kv.Key == key) return kv.Value;
  return "";
}

bool FirebaseServiceController::IsSafeVariantName(const std::string& variant) {
  if (variant.empty()) return false;
  // Plain ASCII ranges keep the answer independent of the locale. "b_2" passes; "b-2" and "../b"
  // do not.
  for (unsigned char c : variant)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// Afterwards the variant list is read again on next use, and remote values come live until a new
// snapshot is taken.
void FirebaseServiceController::ClearCache() {
  g_variants = VariantCache{};
  g_snapshot = RemoteSnapshot{};
}
