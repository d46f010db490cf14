#pragma once
#include <array>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Clock.h"
#include "engine/JsonUtility.h"
#include "engine/Log.h"

namespace engine {
class GameObject;
class RectTransform;
}

// An argument refused by a helper (the name of the refused parameter is kept).
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(const std::string& message, std::string paramName)
      : std::invalid_argument(message), ParamName(std::move(paramName)) {}
  std::string ParamName;
};

namespace clone_detail {
template <class T>
constexpr bool IsSerialisable() {
  using D = std::remove_cvref_t<T>;
  namespace jd = engine::json_detail;
  if constexpr (jd::Record<D>) {
    return true;
  } else if constexpr (jd::IsSharedPtr<D>::value) {
    return IsSerialisable<typename D::element_type>();
  } else if constexpr (jd::IsVector<D>::value) {
    return IsSerialisable<typename D::value_type>();
  } else if constexpr (jd::IsStringMap<D>::value) {
    return IsSerialisable<typename D::mapped_type>();
  } else {
    return std::is_same_v<D, std::string> || std::is_arithmetic_v<D> || std::is_enum_v<D> ||
           std::is_same_v<D, engine::OrderedJson>;
  }
}
std::vector<std::uint8_t> ToBinary(const engine::OrderedJson& j);
engine::OrderedJson FromBinary(const std::vector<std::uint8_t>& bytes);
}  // namespace clone_detail

// Shared static helpers: the game's time stamps, countdown texts, copies and formats.
// A time stamp counts seconds (with fractions) from 2000-01-01 00:00:00 to a local date and time.
class ToolHelper {
 public:
  // 2000-01-01 00:00:00 in seconds since 1970-01-01 00:00:00.
  static constexpr double kStampOrigin = 946684800.0;

  // Receives the analytics events sent from here ("ErrorConvertFromUnixTime"); the game
  // services set it. Unset, the event is only logged.
  static inline std::function<void(const std::string&)> AnalyticsEvent;

  // --- time ---
  static double ConvertToUnixTimeNow();
  static double ConvertToUnixTime(const engine::DateTime& dateTime);
  // Out of the representable range (years 1 to 9999): sends "ErrorConvertFromUnixTime" and
  // returns 2000-01-01.
  static engine::DateTime ConvertFromUnixTime(double stamp);
  // Server time: milliseconds since 1970-01-01 00:00:00 UTC.
  static engine::DateTime UnixTimeStampSeverToDateTime(long long milliseconds);
  // The date of an in-range stamp, to the millisecond (no range check).
  static engine::DateTime StampToDate(double stamp);
  // True when the moment's local date is strictly before today's local date.
  static bool IsPassNextDay(const engine::DateTime& dateTime);
  static bool IsPassNextDay(double stamp);
  // Once-a-day preference flags hold a local date as yyyymmdd (today's: TodayNumber()).
  static int DateNumber(const engine::DateTime& dateTime);
  static int TodayNumber();
  // True when the flag's date is before today's, and for an unset flag (-1) or a number below
  // any such date (flags once held the day of the year).
  static bool IsDateNumberPassed(int dateNumber);
  // "00:00" at or below zero, "1d 2h", "3h 7m", else "04:09".
  static std::string GetTextTime(double totalSeconds);
  static int GetHours(float s);
  static int GetMinutes(float s);
  static int GetSeconds(float s);

  // --- objects and lists ---
  // Activates the object and resets its local position to zero and its local scale to one.
  static void SetDefaultTransform(engine::GameObject* obj);
  // Copies b's anchored position, anchors, local position, local scale, size and pivot onto a.
  static void SetRectTransform(engine::RectTransform* a, engine::RectTransform* b);
  // Sets the object's active state after `delay` seconds of game time (skipped if it is gone).
  static void DelaySetActive(engine::GameObject* obj, bool active, float delay);

  // Deep copy through an in-memory binary round trip; a type that the record serialiser
  // cannot write is refused with ArgumentError("The type must be serializable.", "source").
  template <class T>
  static T Clone(const T& source) {
    if constexpr (clone_detail::IsSerialisable<T>()) {
      auto bytes = clone_detail::ToBinary(engine::JsonUtility::ToJsonValue(source));
      T out{};
      engine::JsonUtility::FromJsonValue(clone_detail::FromBinary(bytes), out);
      return out;
    } else {
      throw ArgumentError("The type must be serializable.", "source");
    }
  }
  template <class T>
  static std::shared_ptr<T> Clone(const std::shared_ptr<T>& source) {
    if (!source) return nullptr;
    return std::make_shared<T>(Clone(*source));
  }

  // Deep copy through the general JSON library (to text and back).
  template <class T>
  static T CloneJson(const T& source) {
    if constexpr (clone_detail::IsSerialisable<T>()) {
      std::string text = engine::JsonUtility::ToJson(source);
      T out{};
      engine::JsonUtility::FromJsonValue(engine::OrderedJson::parse(text), out);
      return out;
    } else {
      nlohmann::json j = source;
      return nlohmann::json::parse(j.dump()).get<T>();
    }
  }
  template <class T>
  static std::shared_ptr<T> CloneJson(const std::shared_ptr<T>& source) {
    if (!source) return nullptr;
    return std::make_shared<T>(CloneJson(*source));
  }

  // A uniformly chosen element; an empty list logs an error and gives T's default.
  template <class T>
  static T GetRandomInList(const std::vector<T>& list) {
    if (list.empty()) {
      engine::Log::Error("GetRandomInList: the list is empty");
      return T{};
    }
    std::uniform_int_distribution<size_t> pick(0, list.size() - 1);
    return list[pick(Random())];
  }

  // The game's shared pseudo-random source (seeded once from the device).
  static std::mt19937& Random();

  // --- number formats ---
  static const std::array<std::string, 57>& TextFormat();
  static std::string FormatLong(long long n);
  static std::string FormatMultiplier(double n);
  static std::string FormatDouble(double n);
  static std::string FormatDouble2(double n);
  static std::string FormatFloat(double n);

  // GET of an http(s) address: the body on a status 200..298, else (and on any error) "".
  static std::string GetHtmlFromUri(const std::string& uri);
};
