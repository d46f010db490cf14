/*
 * Reads numbers out of the text fields of the pair records with one strict parser. The getters
 * keep no result and parse their field again on every call. Parse trims the text, handles the sign
 * and demands that the whole remainder is a number; failures leave through Bad as an exception,
 * which TryParseInt turns into false.
 */
#include "foundation/KeyValue.h"

#include <sstream>

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace numtext {
namespace {

// The result is a view into text and must not outlive it.
std::string_view Trim(const std::string& text) {
  size_t b = 0, e = text.size();
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (b < e && space(text[b])) ++b;
  while (e > b && space(text[e - 1])) --e;
  return std::string_view(text).substr(b, e - b);
}

[[noreturn]] void Bad(const std::string& text) {
  throw std::invalid_argument("not a number: \"" + text + "\"");
}

template <class T>
T Parse(const std::string& text) {
  std::string_view s = Trim(text);
  // std::from_chars takes no leading '+', so it is removed here; the second sign check keeps "+-5"
  // from being read as -5.
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) Bad(text);
  }
  if (s.empty()) Bad(text);
  T value{};
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The end check refuses "12a", where parsing stops at the 'a'; the error code covers values out
  // of range, such as "3000000000" for a 32-bit int.
  if (ec != std::errc() || ptr != s.data() + s.size()) Bad(text);
  if constexpr (std::is_floating_point_v<T>) {
    // std::from_chars accepts "inf" and "nan" for floating types.
    if (!std::isfinite(value)) Bad(text);
  }
  return value;
}

}  // namespace

int ParseInt(const std::string& text) { return Parse<int>(text); }

bool TryParseInt(const std::string& text, int& out) {
  try {
    out = ParseInt(text);
    return true;
  } catch (...) {
    return false;
  }
}

// Empty text gives no parts, "a,,b" keeps its empty middle part, and "a," gives just "a".
std::vector<std::string> SplitText(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream ss(text);
  std::string part;
  while (std::getline(ss, part, separator)) parts.push_back(part);
  return parts;
}
long long ParseLong(const std::string& text) { return Parse<long long>(text); }
float ParseFloat(const std::string& text) { return Parse<float>(text); }
double ParseDouble(const std::string& text) { return Parse<double>(text); }

}  // namespace numtext

int KeyValue::GetKeyToInt() const { return numtext::ParseInt(Key); }
float KeyValue::GetKeyToFloat() const { return numtext::ParseFloat(Key); }
int KeyValue::GetValueToInt() const { return numtext::ParseInt(Value); }
float KeyValue::GetValueToFloat() const { return numtext::ParseFloat(Value); }
double KeyValue::GetValueToDouble() const { return numtext::ParseDouble(Value); }

int KeyValueMaxLevel::GetKeyToInt() const { return numtext::ParseInt(Key); }
float KeyValueMaxLevel::GetKeyToFloat() const { return numtext::ParseFloat(Key); }
int KeyValueMaxLevel::GetValueToInt() const { return numtext::ParseInt(Value); }
float KeyValueMaxLevel::GetValueToFloat() const { return numtext::ParseFloat(Value); }
