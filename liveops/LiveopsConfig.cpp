/*
 * Fetches the text of the live-ops tables and turns it into checked configuration structs. GetText
 * picks the source, and each parser takes such text and returns nothing when it is empty or cannot
 * be read. Entries that break a table's rules are dropped with a warning while the rest keep their
 * order, so one bad entry does not cost the table. The functions hold no state of their own.
 */
#include "liveops/LiveopsConfig.h"

#include <set>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "services/FirebaseServiceController.h"

namespace LiveopsTables {

namespace {

void Warn(const std::string& table, const std::string& what) { engine::Log::Warning("live-ops " + table + ": " + what); }

// An empty text gets its own warning, so the log tells a table that was not found from one that
// does not parse; both come back as nullopt.
template <class T>
std::optional<T> Read(const std::string& table, const std::string& text) {
  if (text.empty()) {
    Warn(table, "no text");
    return std::nullopt;
  }
  std::string error;
  auto parsed = engine::JsonUtility::FromJson<T>(text, &error);
  if (!parsed) Warn(table, "cannot be read (" + error + ")");
  return parsed;
}

// Rewards whose amount is not a whole number are dropped; a threshold left without rewards or
// needing no points goes too.
std::vector<RewardsThreshold> CleanThresholds(const std::string& table, std::vector<RewardsThreshold> in,
                                              bool rising) {
  std::vector<RewardsThreshold> out;
  for (size_t i = 0; i < in.size(); ++i) {
    auto& t = in[i];
    std::vector<KeyValue> rewards;
    for (auto& r : t.Rewards) {
      // An amount whose conversion throws ends at the same warning below as an empty key or an
      // amount of zero or less.
      try {
        if (!r.Key.empty() && r.GetValueToInt() > 0) {
          rewards.push_back(r);
          continue;
        }
      } catch (const std::exception&) {
      }
      Warn(table, "threshold " + std::to_string(i) + " reward " + r.Key + " skipped (amount " + r.Value + ")");
    }
    t.Rewards = std::move(rewards);
    if (t.Point <= 0 || t.Rewards.empty()) {
      Warn(table, "threshold " + std::to_string(i) + " skipped (no points or no rewards)");
      continue;
    }
    // Points are compared with the last step kept, not the last one read: 10, 5, 8, 20 leaves 10
    // and 20.
    if (rising && !out.empty() && t.Point <= out.back().Point) {
      Warn(table, "threshold " + std::to_string(i) + " skipped (points do not rise)");
      continue;
    }
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace

std::string GetText(const std::string& key) {
  // In test mode the remote value is passed over, so the variant or the local text decides.
  if (!FirebaseServiceController::IsTestMode) {
    std::string remote = FirebaseServiceController::GetRemoteValue(key);
    if (!remote.empty()) return remote;
  }
  std::string variant = FirebaseServiceController::GetABTestVariant(key);
  if (!variant.empty() && variant != "0") {
    // The variant becomes part of a resource path, hence the name check. A refused variant, or one
    // without a resource, falls through to the local text.
    if (!FirebaseServiceController::IsSafeVariantName(variant)) {
      engine::Log::Warning("ABTest: variant of " + key + " refused (not a plain name)");
    } else if (auto text = engine::Resources::LoadText("ABTest/" + key + "_" + variant)) {
      return *text;
    }
  }
  if (auto local = engine::Resources::LoadText("Liveops/" + key)) return *local;
  return "";
}

std::optional<LiveopsConfig> ParseSwitches(const std::string& text) { return Read<LiveopsConfig>("liveops_config", text); }

std::optional<EventCollectConfig> ParseCollect(const std::string& text) {
  auto c = Read<EventCollectConfig>("event_collect_config", text);
  if (c) c->RewardThresholds = CleanThresholds("event_collect_config", std::move(c->RewardThresholds), false);
  return c;
}

std::optional<EventAchievementConfig> ParseAchievement(const std::string& text) {
  const std::string table = "event_achievement_config";
  auto c = Read<EventAchievementConfig>(table, text);
  if (!c) return c;
  std::vector<EventAchievementMission> missions;
  std::set<int> seen;
  for (const auto& m : c->Missions) {
    // The range test comes first, so ids outside 1..8 never enter seen. An id is recorded before
    // Count is looked at, so a mission with a negative Count still uses up its id.
    if (m.ID < 1 || m.ID > 8 || !seen.insert(m.ID).second || m.Count < 0) {
      Warn(table, "mission " + std::to_string(m.ID) + " skipped");
      continue;
    }
    missions.push_back(m);
  }
  for (int id = 1; id <= 8; ++id)
    if (!seen.count(id)) Warn(table, "mission " + std::to_string(id) + " is missing");
  c->Missions = std::move(missions);
  c->RewardThresholds = CleanThresholds(table, std::move(c->RewardThresholds), true);
  return c;
}

std::optional<std::vector<Event1001ShopZoneConfig>> ParseShop(const std::string& text) {
  const std::string table = "shop_1001_config";
  if (text.empty()) {
    Warn(table, "no text");
    return std::nullopt;
  }
  std::vector<Event1001ShopZoneConfig> zones;
  try {
    auto j = engine::OrderedJson::parse(text);
    if (!j.is_array()) throw std::runtime_error("not a list");
    // The rows are collected inside the try, so an exception on a single row gives up the whole
    // table instead of leaving a shop with holes.
    for (const auto& row : j) {
      Event1001ShopZoneConfig z;
      engine::JsonUtility::FromJsonValue(row, z);
      zones.push_back(std::move(z));
    }
  } catch (const std::exception& e) {
    Warn(table, std::string("cannot be read (") + e.what() + ")");
    return std::nullopt;
  }
  for (auto& z : zones) {
    std::vector<Event1001ShopStageConfig> stages;
    for (auto& s : z.Stages) {
      if (s.Items.empty() || s.Items.size() != s.Value.size()) {
        Warn(table, "zone " + std::to_string(z.Zone) + " stage " + std::to_string(s.Stage) +
                        " skipped (items and prices differ in number)");
        continue;
      }
      stages.push_back(std::move(s));
    }
    // The zone stays in the list even when this leaves it no stages.
    z.Stages = std::move(stages);
  }
  return zones;
}

}  // namespace LiveopsTables
