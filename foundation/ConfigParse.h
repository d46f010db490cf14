#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/JsonUtility.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "foundation/FoundationHooks.h"

// Reading configuration tables: a JSON list of records (or one record) by field name.
namespace config_parse {

// The text of table `key` as the game is configured (remote, variant or shipped).
inline std::string TableText(const std::string& key) {
  if (auto& hook = FoundationHooks::Get().ConfigText) return hook(key);
  return engine::Resources::LoadText(key).value_or(std::string());
}

template <class T>
struct ListOf : std::false_type {};
template <class U, class A>
struct ListOf<std::vector<U, A>> : std::true_type {};

template <class T>
struct Shared : std::false_type {};
template <class U>
struct Shared<std::shared_ptr<U>> : std::true_type {};

// Parses `text` into `out` through a parsed document: the reference of Parse, and its fallback.
template <class T>
bool ParseByDocument(const std::string& text, T& out, std::string& error) {
  engine::OrderedJson j;
  try {
    j = engine::OrderedJson::parse(text);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  T tmp{};
  if constexpr (ListOf<T>::value) {
    if (!j.is_array()) {
      error = "not a JSON list";
      return false;
    }
    using E = typename T::value_type;
    int skipped = 0;
    for (const auto& row : j) {
      bool record = false;
      if constexpr (Shared<E>::value) {
        record = engine::json_detail::Record<std::remove_const_t<typename E::element_type>>;
      } else {
        record = engine::json_detail::Record<E>;
      }
      if (record && !row.is_object()) {
        ++skipped;
        continue;
      }
      E item{};
      engine::JsonUtility::FromJsonValue(row, item);
      tmp.push_back(std::move(item));
    }
    if (skipped) engine::Log::Warning(std::to_string(skipped) + " table rows that are not objects were skipped");
  } else {
    if (!j.is_object()) {
      error = "not a JSON object";
      return false;
    }
    engine::JsonUtility::FromJsonValue(j, tmp);
  }
  out = std::move(tmp);
  return true;
}

// Parses `text` into `out`; on failure `out` is untouched and `error` says why.
// The text is read straight into the records; where that reader gives up (a broken text, a
// duplicate key, a value the document path would log) the document path decides.
template <class T>
bool Parse(const std::string& text, T& out, std::string& error) {
  T tmp{};
  bool read = false;
  int skipped = 0;
  if constexpr (ListOf<T>::value) read = engine::json_read::ReadRows(text, tmp, skipped);
  else read = engine::json_read::ReadText(text, tmp, true);
  if (!read) return ParseByDocument(text, out, error);
  if (skipped) engine::Log::Warning(std::to_string(skipped) + " table rows that are not objects were skipped");
  out = std::move(tmp);
  return true;
}

// Reads the table of `key` from `text`; a text that cannot be parsed falls back to the local
// resource, and when that fails too the table is empty (a default record).
template <class T>
void LoadTable(const std::string& key, const std::string& text, T& out) {
  std::string error;
  if (!text.empty()) {
    if (Parse(text, out, error)) return;
    engine::Log::Warning("table " + key + " could not be read (" + error + "); using the local resource");
  }
  if (auto local = engine::Resources::LoadText(key)) {
    if (Parse(*local, out, error)) return;
  } else {
    error = "no local resource";
  }
  engine::Log::Error("table " + key + " is empty: " + error);
  out = T{};
}

}  // namespace config_parse
