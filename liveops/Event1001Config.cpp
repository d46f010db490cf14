/*
 * Turns the JSON tables of the dice event, board and shop, into checked records. Load tries the
 * remote text first and the local resource second, handing either to the parser it was given; the
 * first text that passes is the result, and an empty vector means neither did. ParseBoard and
 * ParseShop both build on ParseArray for the JSON shape and then add their own rules on the
 * values.
 */
#include "liveops/Event1001Config.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "services/FirebaseServiceController.h"

namespace Event1001Config {

namespace {

// One bad entry refuses the whole array, so a caller gets no partial table. An empty array passes
// here.
template <class T>
std::optional<std::vector<T>> ParseArray(const std::string& text, std::string* error) {
  engine::OrderedJson j;
  try {
    j = engine::OrderedJson::parse(text);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
  if (!j.is_array()) {
    if (error) *error = "not a JSON array";
    return std::nullopt;
  }
  std::vector<T> out;
  for (const auto& e : j) {
    if (!e.is_object()) {
      if (error) *error = "an entry is not an object";
      return std::nullopt;
    }
    T row{};
    engine::JsonUtility::FromJsonValue(e, row);
    out.push_back(std::move(row));
  }
  return out;
}

// In test mode the answer is an empty string, which Load takes as no remote value and goes to the
// local table.
std::string Remote(const std::string& key) {
  return FirebaseServiceController::IsTestMode ? std::string() : FirebaseServiceController::GetRemoteValue(key);
}

template <class T, class Parse>
std::vector<T> Load(const std::string& key, Parse parse) {
  std::string error;
  std::string remote = Remote(key);
  if (!remote.empty()) {
    if (auto v = parse(remote, &error)) return *v;
    engine::Log::Error(key + ": remote table refused (" + error + "), using the local one");
  }
  auto local = engine::Resources::LoadText("Liveops/" + key);
  if (!local) {
    engine::Log::Error(key + ": no local table");
    return {};
  }
  if (auto v = parse(*local, &error)) return *v;
  engine::Log::Error(key + ": local table refused (" + error + ")");
  return {};
}

}  // namespace

std::optional<std::vector<Cell1001Config>> ParseBoard(const std::string& text, std::string* error) {
  auto cells = ParseArray<Cell1001Config>(text, error);
  if (!cells) return std::nullopt;
  if (static_cast<int>(cells->size()) != kCells) {
    if (error) *error = "the board must hold 24 cells, not " + std::to_string(cells->size());
    return std::nullopt;
  }
  int total = 0;
  for (const auto& c : *cells) {
    if (c.Ratio < 0) {
      if (error) *error = "a negative weight";
      return std::nullopt;
    }
    total += c.Ratio;
  }
  if (total == 0) {
    if (error) *error = "every weight is 0";
    return std::nullopt;
  }
  return cells;
}

std::optional<std::vector<Event1001ShopZoneConfig>> ParseShop(const std::string& text, std::string* error) {
  auto zones = ParseArray<Event1001ShopZoneConfig>(text, error);
  if (!zones) return std::nullopt;
  // Value[i] is the base price of Items[i], so lists of unequal length refuse the whole shop.
  for (const auto& z : *zones)
    for (const auto& s : z.Stages)
      if (s.Items.size() != s.Value.size()) {
        if (error) *error = "zone " + std::to_string(z.Zone) + " stage " + std::to_string(s.Stage) +
                            ": items and prices differ in number";
        return std::nullopt;
      }
  return zones;
}

std::vector<Cell1001Config> LoadBoard() { return Load<Cell1001Config>("board_1001_config", ParseBoard); }
std::vector<Event1001ShopZoneConfig> LoadShop() { return Load<Event1001ShopZoneConfig>("shop_1001_config", ParseShop); }

std::optional<Event1001ShopZoneConfig> ShopZone(const std::vector<Event1001ShopZoneConfig>& all, int zone) {
  for (const auto& z : all)
    if (z.Zone == zone) return z;
  return std::nullopt;
}

// With a multiplier of 1.5 a base of 25 gives 37.5, cut to 37, while 15 stays 15.
int ShopCost(int value, float multiplier) {
  return multiplier != 1.0f && value != 15 ? static_cast<int>(multiplier * static_cast<float>(value)) : value;
}

}  // namespace Event1001Config
