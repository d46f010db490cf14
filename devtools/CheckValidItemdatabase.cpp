/*
 * Loads the item table and walks its rows, looking up each referenced id by scanning the same
 * rows, and reports problems only through the log. Small readers turn loosely typed JSON into text
 * or numbers, so an odd value becomes an empty id or a zero weight instead of an exception. The
 * table must be loaded before the checks run, and it stays in memory because the task checks at
 * the end look up their ids through this object.
 */
#include "devtools/CheckValidItemdatabase.h"

#include <charconv>

#include "devtools/CheckValidTask.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"

using nlohmann::json;

engine::Ref<CheckValidItemdatabase> CheckValidItemdatabase::_instance;

namespace {

// A list of {Key, Value} entries, or an empty list for anything else.
const json& Entries(const json& row, const char* key) {
  // Static, because the function returns a reference that must outlive the call.
  static const json none = json::array();
  auto it = row.find(key);
  return it != row.end() && it->is_array() ? *it : none;
}

// Whole numbers become text, so an ID written as 12 matches a reference written as "12". Other
// kinds of value give an empty string.
std::string Text(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  return {};
}

std::string KeyOf(const json& entry) { return entry.is_object() && entry.contains("Key") ? Text(entry["Key"]) : std::string(); }

// A drop weight; a value that is not a whole number counts as 0.
long long WeightOf(const json& entry) {
  if (!entry.is_object() || !entry.contains("Value")) return 0;
  const json& v = entry["Value"];
  if (v.is_number_integer()) return v.get<long long>();
  std::string s = Text(v);
  long long out = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The entire text must be a number: "40" gives 40, while "40%", "4.5" and an empty text give 0.
  return ec == std::errc() && p == s.data() + s.size() ? out : 0;
}

bool HasKey(const json& list, const std::string& key) {
  for (const auto& e : list)
    if (KeyOf(e) == key) return true;
  return false;
}

}  // namespace

// The latest object to wake becomes the shared instance.
void CheckValidItemdatabase::Awake() { _instance = this; }

void CheckValidItemdatabase::OnDestroy() {
  // An older object being destroyed must not clear a newer one's registration.
  if (_instance.Get() == this) _instance = nullptr;
}

void CheckValidItemdatabase::Start() {
  auto text = engine::Resources::LoadText("Item_Data");
  if (!text) {
    engine::Log::Error("CheckValidItemdatabase: Item_Data could not be read");
    return;
  }
  if (LoadRows(*text)) CheckAll();
}

bool CheckValidItemdatabase::LoadRows(const std::string& text) {
  // With exceptions turned off, broken JSON yields a discarded value, which is not an array, so
  // bad syntax and a wrong shape take the same path.
  json rows = json::parse(text, nullptr, false);
  if (!rows.is_array()) {
    engine::Log::Error("CheckValidItemdatabase: the item table is not a list of rows");
    // Earlier rows are dropped so that later lookups cannot pass against an old table.
    ItemDataBases = json::array();
    return false;
  }
  ItemDataBases = std::move(rows);
  return true;
}

bool CheckValidItemdatabase::CheckValidDataBase(const std::string& ItemID, const std::string& noteCheck) const {
  // A linear scan that stops at the first match; rows that are not objects or have no ID are
  // passed over.
  for (const auto& row : ItemDataBases)
    if (row.is_object() && row.contains("ID") && Text(row["ID"]) == ItemID) return true;
  engine::Log::Error(noteCheck + "Invalid ItemID " + ItemID);
  return false;
}

void CheckValidItemdatabase::CheckAll() {
  for (const auto& row : ItemDataBases) {
    if (!row.is_object()) continue;
    const std::string id = row.contains("ID") ? Text(row["ID"]) : std::string();
    const std::string merge = row.contains("MergeID") ? Text(row["MergeID"]) : std::string();
    // An empty MergeID or "0" is skipped without a lookup.
    if (!merge.empty() && merge != "0") CheckValidDataBase(merge, "MergeID ");

    const json& drops = Entries(row, "DropItem");
    const json& dropPoints = Entries(row, "DropItemPoint");
    if (!drops.empty()) {
      // Sums the weights of the DropItem entries, which must come to exactly 100: 60 and "40"
      // pass, while 60 and "x" count as 60 and are logged. A row without drops skips this test.
      long long total = 0;
      for (const auto& e : drops) {
        const std::string key = KeyOf(e);
        CheckValidDataBase(key, "DropItem ");
        // Each drop must also appear in a non-empty point list. When that list is empty, the line
        // below logs once per drop.
        if (!dropPoints.empty() && !HasKey(dropPoints, key))
          engine::Log::Error("Invalid " + id + " DropItemPoint NOT CONTAIN ItemID " + key);
        if (dropPoints.empty()) engine::Log::Error("Invalid NO DropItemPoint ItemID " + id);
        total += WeightOf(e);
      }
      if (total != 100) engine::Log::Error("Invalid " + id + " DropItemPoint Total");
    }
    // Point keys are checked as items in their own right; one that no drop uses is not reported.
    for (const auto& e : dropPoints) CheckValidDataBase(KeyOf(e), "DropItemPoint ");

    const json& sub = Entries(row, "SubTypeDrop");
    const json& subPoints = Entries(row, "SubTypeDropPoint");
    // Same pairing rules as for the drops, but without a required total.
    for (const auto& e : sub) {
      const std::string key = KeyOf(e);
      CheckValidDataBase(key, "SubTypeDrop ");
      if (!subPoints.empty() && !HasKey(subPoints, key))
        engine::Log::Error("Invalid " + id + " SubTypeDropPoint NOT CONTAIN ItemID " + key);
      if (subPoints.empty()) engine::Log::Error("Invalid NO DropItemPoint ItemID " + id);
    }
    for (const auto& e : subPoints) CheckValidDataBase(KeyOf(e), "SubTypeDropPoint ");

    const std::string last = row.contains("DropItemLastID") ? Text(row["DropItemLastID"]) : std::string();
    if (!last.empty() && last != "999_999_999") CheckValidDataBase(last, "DropItemLastID ");
  }
  engine::Log::Info("Passs Check ItemDataBase");
  // Runs whatever the row checks found. The registered task validator is preferred, then one on
  // the same object.
  CheckValidTask* tasks = CheckValidTask::_instance.Get();
  if (!tasks && gameObject()) tasks = gameObject()->GetComponent<CheckValidTask>();
  if (tasks)
    tasks->CheckData();
  else
    engine::Log::Warning("CheckValidItemdatabase: no task validator to run");
}
