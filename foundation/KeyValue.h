#pragma once
#include <string>
#include <vector>

#include "engine/JsonUtility.h"

// Pair records of the configuration tables and the save.
// The parse helpers throw std::invalid_argument on text that is not a number.

struct KeyValue {
  std::string Key;
  std::string Value;
  PV_FIELDS(Key, Value)

  KeyValue() = default;
  KeyValue(std::string key, std::string value) : Key(std::move(key)), Value(std::move(value)) {}
  bool operator==(const KeyValue&) const = default;

  int GetKeyToInt() const;
  float GetKeyToFloat() const;
  int GetValueToInt() const;
  float GetValueToFloat() const;
  double GetValueToDouble() const;
};

// A row of "Info_Max_Level": an item chain and the items that produce it.
struct KeyValueMaxLevel {
  std::string Key;     // item type id
  std::string Value;   // the chain's item ids, comma separated
  std::string Source;  // producing item ids, comma separated
  int LevelThreshold = 0;
  PV_FIELDS(Key, Value, Source, LevelThreshold)

  KeyValueMaxLevel() = default;
  KeyValueMaxLevel(std::string key, std::string value) : Key(std::move(key)), Value(std::move(value)) {}
  bool operator==(const KeyValueMaxLevel&) const = default;

  int GetKeyToInt() const;
  float GetKeyToFloat() const;
  int GetValueToInt() const;
  float GetValueToFloat() const;
};

struct KeyIntValueInt {
  int Key = 0;
  int Value = 0;
  PV_FIELDS(Key, Value)

  KeyIntValueInt() = default;
  KeyIntValueInt(int key, int value) : Key(key), Value(value) {}
  bool operator==(const KeyIntValueInt&) const = default;
};

struct KeyIntValueBool {
  int Key = 0;
  bool Value = false;
  PV_FIELDS(Key, Value)

  KeyIntValueBool() = default;
  KeyIntValueBool(int key, bool value) : Key(key), Value(value) {}
  bool operator==(const KeyIntValueBool&) const = default;
};

// Number parsing shared by the records and the helpers (invariant culture: '.' decimals,
// surrounding white space allowed, nothing else). Throw std::invalid_argument on bad text.
namespace numtext {
int ParseInt(const std::string& text);
long long ParseLong(const std::string& text);
float ParseFloat(const std::string& text);
double ParseDouble(const std::string& text);
// False (out untouched) where ParseInt would throw.
bool TryParseInt(const std::string& text, int& out);
// The parts of text between separators ("1_101_0" -> 1, 101, 0).
std::vector<std::string> SplitText(const std::string& text, char separator);
}  // namespace numtext
