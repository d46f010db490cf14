#pragma once
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Log.h"

// Record-oriented JSON: a record lists its public fields once, in declaration order:
//   struct Collectible { int id = 0; int64_t amount = 0; PV_FIELDS(id, amount) };
// ToJson writes those keys in that order with no whitespace; FromJson keeps the default of a
// field whose key is missing (or holds the wrong kind of value) and ignores unknown keys.
#define PV_FIELDS(...)                                                                     \
  auto FieldTie() { return std::tie(__VA_ARGS__); }                                       \
  auto FieldTie() const { return std::tie(__VA_ARGS__); }                                 \
  static const std::vector<std::string>& FieldNames() {                                  \
    static const std::vector<std::string> names = ::engine::json_detail::SplitNames(#__VA_ARGS__); \
    return names;                                                                          \
  }

namespace engine {

using OrderedJson = nlohmann::ordered_json;

namespace json_detail {

std::vector<std::string> SplitNames(const char* list);

template <class T>
concept Record = requires(T t) {
  t.FieldTie();
  T::FieldNames();
};

template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};

// Lists of shared records keep each element's identity in memory; in the text they are plain
// objects (a null element is written as a default record).
template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class U>
struct IsStringMap<std::map<std::string, U>> : std::true_type {};

inline double FloatToDouble(float f) {
  // Shortest text of the float, read back as a double: 0.1f is written "0.1".
  if (!std::isfinite(f)) return 0.0;
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::strtod(std::string(buf, r.ptr).c_str(), nullptr);
}

template <class T>
OrderedJson ToJ(const T& v);

template <class Tuple, size_t... I>
void RecordToJ(OrderedJson& out, const Tuple& t, const std::vector<std::string>& names, std::index_sequence<I...>) {
  ((out[names[I]] = ToJ(std::get<I>(t))), ...);
}

template <class T>
OrderedJson ToJ(const T& v) {
  using D = std::decay_t<T>;
  if constexpr (Record<D>) {
    OrderedJson out = OrderedJson::object();
    auto t = v.FieldTie();
    RecordToJ(out, t, D::FieldNames(), std::make_index_sequence<std::tuple_size_v<decltype(t)>>{});
    return out;
  } else if constexpr (IsSharedPtr<D>::value) {
    using E = typename D::element_type;
    return v ? ToJ(*v) : ToJ(E{});
  } else if constexpr (IsVector<D>::value) {
    OrderedJson out = OrderedJson::array();
    for (const auto& e : v) out.push_back(ToJ(e));
    return out;
  } else if constexpr (IsStringMap<D>::value) {
    OrderedJson out = OrderedJson::object();
    for (const auto& [k, e] : v) out[k] = ToJ(e);
    return out;
  } else if constexpr (std::is_same_v<D, std::string>) {
    return OrderedJson(v);
  } else if constexpr (std::is_same_v<D, bool>) {
    return OrderedJson(v);
  } else if constexpr (std::is_enum_v<D>) {
    return OrderedJson(static_cast<std::underlying_type_t<D>>(v));
  } else if constexpr (std::is_same_v<D, float>) {
    return OrderedJson(FloatToDouble(v));
  } else if constexpr (std::is_floating_point_v<D>) {
    return std::isfinite(v) ? OrderedJson(v) : OrderedJson(0.0);
  } else if constexpr (std::is_integral_v<D>) {
    return OrderedJson(v);
  } else if constexpr (std::is_same_v<D, OrderedJson>) {
    return v;
  } else {
    static_assert(sizeof(D) == 0, "type not supported by the record serialiser");
  }
}

template <class T>
void FromJ(const OrderedJson& j, T& out);

// A number that does not fit its field leaves the field's default, with a log line.
inline void OutOfRange(const OrderedJson& j) {
  Log::Warning("a number out of its field's range was read as the default: " + j.dump());
}

// The JSON number as the integer type I, when it is a whole number within I's range.
template <class I>
std::optional<I> WholeNumber(const OrderedJson& j) {
  if (j.is_number_unsigned()) {
    auto u = j.get<uint64_t>();
    if (std::in_range<I>(u)) return static_cast<I>(u);
  } else if (j.is_number_integer()) {
    auto v = j.get<int64_t>();
    if (std::in_range<I>(v)) return static_cast<I>(v);
  } else if (j.is_number_float()) {
    double d = j.get<double>();
    // [lowest, 2^digits) holds exactly the whole numbers of I.
    if (std::isfinite(d) && std::floor(d) == d && d >= static_cast<double>(std::numeric_limits<I>::lowest()) &&
        d < std::ldexp(1.0, std::numeric_limits<I>::digits))
      return static_cast<I>(d);
  }
  return std::nullopt;
}

template <class Tuple, size_t... I>
void RecordFromJ(const OrderedJson& j, Tuple t, const std::vector<std::string>& names, std::index_sequence<I...>) {
  auto one = [&](const std::string& name, auto& field) {
    auto it = j.find(name);
    if (it != j.end()) FromJ(*it, field);
  };
  (one(names[I], std::get<I>(t)), ...);
}

template <class T>
void FromJ(const OrderedJson& j, T& out) {
  using D = std::decay_t<T>;
  if constexpr (Record<D>) {
    if (!j.is_object()) return;
    auto t = out.FieldTie();
    RecordFromJ(j, t, D::FieldNames(), std::make_index_sequence<std::tuple_size_v<decltype(t)>>{});
  } else if constexpr (IsSharedPtr<D>::value) {
    using E = std::remove_const_t<typename D::element_type>;
    auto fresh = std::make_shared<E>();
    FromJ(j, *fresh);
    out = std::move(fresh);
  } else if constexpr (IsVector<D>::value) {
    if (!j.is_array()) return;
    out.clear();
    for (const auto& e : j) {
      typename D::value_type item{};
      FromJ(e, item);
      out.push_back(std::move(item));
    }
  } else if constexpr (IsStringMap<D>::value) {
    if (!j.is_object()) return;
    out.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
      typename D::mapped_type item{};
      FromJ(it.value(), item);
      out.emplace(it.key(), std::move(item));
    }
  } else if constexpr (std::is_same_v<D, std::string>) {
    if (j.is_string()) out = j.get<std::string>();
  } else if constexpr (std::is_same_v<D, bool>) {
    if (j.is_boolean()) out = j.get<bool>();
  } else if constexpr (std::is_enum_v<D>) {
    if (j.is_number_integer()) {
      if (auto v = WholeNumber<std::underlying_type_t<D>>(j)) out = static_cast<D>(*v);
      else OutOfRange(j);
    }
  } else if constexpr (std::is_floating_point_v<D>) {
    if (j.is_number()) {
      double d = j.get<double>();
      if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<D>::max()))
        out = static_cast<D>(d);
      else
        OutOfRange(j);
    }
  } else if constexpr (std::is_integral_v<D>) {
    if (j.is_number_integer()) {
      if (auto v = WholeNumber<D>(j)) out = *v;
      else OutOfRange(j);
    } else if (j.is_number_float()) {
      double d = j.get<double>();
      // A fraction is the wrong kind of value (kept quietly); a whole number too big is out of range.
      if (std::isfinite(d) && std::floor(d) == d) {
        if (auto v = WholeNumber<D>(j)) out = *v;
        else OutOfRange(j);
      }
    }
  } else if constexpr (std::is_same_v<D, OrderedJson>) {
    out = j;
  } else {
    static_assert(sizeof(D) == 0, "type not supported by the record serialiser");
  }
}

}  // namespace json_detail

namespace json_read {
template <class T>
bool ReadText(std::string_view text, T& out, bool object);
}

struct JsonUtility {
  template <class T>
  static std::string ToJson(const T& value) {
    return json_detail::ToJ(value).dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
  }
  template <class T>
  static OrderedJson ToJsonValue(const T& value) {
    return json_detail::ToJ(value);
  }
  // Fills `out` from the text; false (and `out` untouched) when the text is not a JSON object.
  template <class T>
  static bool FromJsonOverwrite(const std::string& text, T& out, std::string* error = nullptr) {
    if constexpr (std::is_copy_constructible_v<T>) {
      T tmp = out;
      if (json_read::ReadText(text, tmp, true)) {
        out = std::move(tmp);
        return true;
      }
    }
    return FromJsonOverwriteByDocument(text, out, error);
  }
  // The same through a parsed document: the reference the direct reader matches, and its fallback.
  template <class T>
  static bool FromJsonOverwriteByDocument(const std::string& text, T& out, std::string* error = nullptr) {
    OrderedJson j;
    try {
      j = OrderedJson::parse(text);
    } catch (const std::exception& e) {
      if (error) *error = e.what();
      return false;
    }
    if (!j.is_object()) {
      if (error) *error = "not a JSON object";
      return false;
    }
    json_detail::FromJ(j, out);
    return true;
  }
  template <class T>
  static std::optional<T> FromJson(const std::string& text, std::string* error = nullptr) {
    T out{};
    if (!FromJsonOverwrite(text, out, error)) return std::nullopt;
    return out;
  }
  template <class T>
  static void FromJsonValue(const OrderedJson& j, T& out) {
    json_detail::FromJ(j, out);
  }
};

}  // namespace engine

#include "engine/JsonReader.h"
