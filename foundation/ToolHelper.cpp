/*
 * Implements the helpers for time, objects, random numbers, number texts and web requests. Times
 * pass through stamps counted from 2000 in local time: the conversions shift them to a 1970-based
 * count, and one shared routine breaks that into a date. Day checks compare calendar dates only.
 * The number formats pick a power of 1000, scale to two decimals and fall back to an exponent form
 * beyond their last suffix. The random generator and the suffix table are created on first use and
 * shared by all callers.
 */
#include "foundation/ToolHelper.h"

#include <curl/curl.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"

using engine::DateTime;

namespace clone_detail {
std::vector<std::uint8_t> ToBinary(const engine::OrderedJson& j) { return engine::OrderedJson::to_msgpack(j); }
engine::OrderedJson FromBinary(const std::vector<std::uint8_t>& bytes) {
  return engine::OrderedJson::from_msgpack(bytes);
}
}  // namespace clone_detail

namespace {

// Stamps of 0001-01-01 00:00:00 and 10000-01-01 00:00:00.
const double kMinStamp = static_cast<double>(DateTime::DaysFromCivil(1, 1, 1)) * 86400.0 - ToolHelper::kStampOrigin;
// Exclusive bound: the stamp of this very moment is already out of range.
const double kMaxStamp = static_cast<double>(DateTime::DaysFromCivil(10000, 1, 1)) * 86400.0 - ToolHelper::kStampOrigin;

int ToIntSafe(double v) {
  // Converting NaN, infinity or a value beyond int has undefined behaviour in C++, so these are
  // settled before the cast: 0 for the first two, the nearest int limit for the last.
  if (!std::isfinite(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

std::string Fixed2(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// The "0.00e0" format: two decimals of the mantissa and an exponent without padding.
std::string Scientific(double n) {
  if (n == 0 || !std::isfinite(n)) return "0.00e0";
  double a = std::fabs(n);
  int e = static_cast<int>(std::floor(std::log10(a)));
  double m = a / std::pow(10.0, e);
  // Rounding to two decimals can push the mantissa to 10.00. For 9.996e20, round(999.6) is 1000,
  // so m becomes 0.9996 and e 21, which prints "1.00e21" instead of "10.00e20".
  if (std::round(m * 100) >= 1000) {
    m /= 10;
    ++e;
  }
  return std::string(n < 0 ? "-" : "") + Fixed2(m) + "e" + std::to_string(e);
}

std::string IntText(double v) {
  char buf[64];
  // "%.0f" rounds, so the fraction is cut first: 999.9 gives "999", not "1000".
  std::snprintf(buf, sizeof buf, "%.0f", std::trunc(v));
  return buf;
}

// Shared steps of FormatLong and FormatMultiplier.
std::string FormatBySteps(double n, double tLimit, bool twoDecimalsBelow1000) {
  // NaN fails each comparison here and ends in Scientific, which returns "0.00e0"; positive
  // infinity does too.
  if (n < 1000) return twoDecimalsBelow1000 ? Fixed2(n) : IntText(n);
  if (n < 1e6) return Fixed2(n / 1e3) + " K";
  if (n < 1e9) return Fixed2(n / 1e6) + " M";
  if (n < 1e12) return Fixed2(n / 1e9) + " B";
  if (n < tLimit) return Fixed2(n / 1e12) + " T";
  return Scientific(n);
}

// libcurl may deliver the body in several pieces, without a terminating zero, so each is appended
// by length. Returning a different count would make libcurl abort the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

}  // namespace

// No range check: the stamp must already be known to be finite and within years 1 to 9999. For
// example, 86400.5 becomes 946771200500 ms, which is 2000-01-02 00:00:00.500.
DateTime ToolHelper::StampToDate(double stamp) {
  // Whole milliseconds, so the break-down does not lose the last one to rounding.
  long long ms = std::llround(stamp * 1000.0) + static_cast<long long>(kStampOrigin) * 1000;
  return UnixTimeStampSeverToDateTime(ms);
}

double ToolHelper::ConvertToUnixTimeNow() {
  double unix = engine::Wall::UnixNow();
  // The zone offset goes into the stamp itself, so converting it back gives local date and time
  // with no further shift.
  return unix + static_cast<double>(engine::World::Current().GetWallClock().LocalOffsetSeconds(unix)) - kStampOrigin;
}

double ToolHelper::ConvertToUnixTime(const DateTime& dateTime) { return dateTime.ToSeconds() - kStampOrigin; }

DateTime ToolHelper::ConvertFromUnixTime(double stamp) {
  // NaN compares false with both bounds, so it needs the isfinite test. The fallback date equals
  // that of stamp 0, so the result alone does not reveal a refusal.
  if (!std::isfinite(stamp) || stamp < kMinStamp || stamp >= kMaxStamp) {
    engine::Log::Warning("ConvertFromUnixTime: stamp out of range");
    if (AnalyticsEvent)
      AnalyticsEvent("ErrorConvertFromUnixTime");
    else
      engine::Log::Info("analytics event ErrorConvertFromUnixTime");
    return DateTime{2000, 1, 1, 0, 0, 0, 0};
  }
  return StampToDate(stamp);
}

DateTime ToolHelper::UnixTimeStampSeverToDateTime(long long milliseconds) {
  long long secs = milliseconds / 1000;
  long long rest = milliseconds % 1000;
  // Integer division truncates towards zero, so times before 1970 need a borrow: -1 ms gives secs
  // 0 and rest -1, corrected to -1 and 999, the last millisecond of 1969.
  if (rest < 0) {
    rest += 1000;
    --secs;
  }
  DateTime d = DateTime::FromSeconds(static_cast<double>(secs));
  d.millisecond = static_cast<int>(rest);
  return d;
}

bool ToolHelper::IsPassNextDay(const DateTime& dateTime) {
  DateTime today = engine::Wall::LocalNow();
  // Only a strictly earlier calendar date has passed; a later one (clock set back) has not.
  return std::tie(dateTime.year, dateTime.month, dateTime.day) < std::tie(today.year, today.month, today.day);
}

// An out-of-range stamp is read as 2000-01-01 and so counts as passed on any later day.
bool ToolHelper::IsPassNextDay(double stamp) { return IsPassNextDay(ConvertFromUnixTime(stamp)); }

int ToolHelper::DateNumber(const DateTime& dateTime) {
  // 2024-03-07 becomes 20240307; numbers made this way sort like their dates.
  return dateTime.year * 10000 + dateTime.month * 100 + dateTime.day;
}

int ToolHelper::TodayNumber() { return DateNumber(engine::Wall::LocalNow()); }

bool ToolHelper::IsDateNumberPassed(int dateNumber) {
  if (dateNumber < 10000101) return true;  // unset, or a day of the year
  // Undoes DateNumber: 20240307 splits into 2024, 202403 % 100 = 3 and 7.
  DateTime date{dateNumber / 10000, dateNumber / 100 % 100, dateNumber % 100};
  return IsPassNextDay(date);
}

std::string ToolHelper::GetTextTime(double totalSeconds) {
  // Written as a negation so that NaN is caught too.
  if (!(totalSeconds > 0)) return "00:00";
  // Far beyond any countdown; keeps the millisecond count in range.
  if (totalSeconds > 1e12) totalSeconds = 1e12;
  // Rounds to milliseconds, then drops the fraction: 59.9996 counts as 60, but 59.4 as 59. With
  // 93784 seconds the parts are 1 day, 2 hours, 3 minutes and 4 seconds, and the two largest give
  // "1d 2h".
  long long total = std::llround(totalSeconds * 1000.0) / 1000;
  long long days = total / 86400;
  long long hours = total / 3600 % 24;
  long long minutes = total / 60 % 60;
  long long seconds = total % 60;
  char buf[64];
  if (days > 0)
    std::snprintf(buf, sizeof buf, "%lldd %lldh", days, hours);
  else if (hours > 0)
    std::snprintf(buf, sizeof buf, "%lldh %lldm", hours, minutes);
  else
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", minutes, seconds);
  return buf;
}

int ToolHelper::GetHours(float s) { return ToIntSafe(s / 3600.0); }
int ToolHelper::GetMinutes(float s) { return ToIntSafe(s / 60.0) % 60; }
int ToolHelper::GetSeconds(float s) { return ToIntSafe(s) % 60; }

void ToolHelper::SetDefaultTransform(engine::GameObject* obj) {
  if (!obj) return;
  obj->SetActive(true);
  obj->localPosition = engine::Vec3{};
  obj->localScale = engine::Vec3::One();
}

void ToolHelper::SetRectTransform(engine::RectTransform* a, engine::RectTransform* b) {
  if (!a || !b) return;
  a->anchorMin = b->anchorMin;
  a->anchorMax = b->anchorMax;
  a->pivot = b->pivot;
  a->sizeDelta = b->sizeDelta;  // with the anchors, the offsets
  a->SetAnchoredPosition(b->anchoredPosition());
  a->gameObject()->localPosition = b->gameObject()->localPosition;
  a->gameObject()->localScale = b->gameObject()->localScale;
}

void ToolHelper::DelaySetActive(engine::GameObject* obj, bool active, float delay) {
  if (!obj) return;
  // The callback looks the object up through this Ref when the delay ends; a raw pointer would
  // dangle if the object were destroyed meanwhile.
  engine::Ref<engine::GameObject> ref(obj);
  engine::World::Current().DelayCall(
      delay,
      [ref, active] {
        if (auto* go = ref.Get()) go->SetActive(active);
      },
      false, obj);
}

std::mt19937& ToolHelper::Random() {
  static std::mt19937 rng{std::random_device{}()};
  return rng;
}

const std::array<std::string, 57>& ToolHelper::TextFormat() {
  // The index is the power of 1000: 5 to 30 hold " a" to " z" (1e15 to 1e90), 31 to 56 hold " aa"
  // to " az" (1e93 to 1e168).
  static const std::array<std::string, 57> table = [] {
    std::array<std::string, 57> t;
    t[0] = " ";
    t[1] = " K";
    t[2] = " M";
    t[3] = " B";
    t[4] = " T";
    for (int i = 0; i < 26; ++i) t[5 + i] = std::string(" ") + static_cast<char>('a' + i);
    for (int i = 0; i < 26; ++i) t[31 + i] = std::string(" a") + static_cast<char>('a' + i);
    return t;
  }();
  return table;
}

std::string ToolHelper::FormatLong(long long n) {
  // Small and negative numbers are written out in full, so -5000 stays "-5000" while 1500 becomes
  // "1.50 K".
  if (n < 1000) return std::to_string(n);
  return FormatBySteps(static_cast<double>(n), 1e15, false);
}

std::string ToolHelper::FormatMultiplier(double n) { return FormatBySteps(n, 1e15, true); }

std::string ToolHelper::FormatDouble(double n) {
  if (!std::isfinite(n)) return "0";
  if (n < 1000) return IntText(n);
  int e = static_cast<int>(std::log10(n));
  // For 1500000, e is 6 and idx 2, giving "1.50 M"; 2000 gives "2 K", as a fraction of ".00" is
  // dropped.
  int idx = e / 3;
  const auto& table = TextFormat();
  if (idx >= static_cast<int>(table.size())) return Scientific(n);
  std::string text = Fixed2(n / std::pow(10.0, 3 * idx));
  if (text.size() > 3 && text.compare(text.size() - 3, 3, ".00") == 0) text.resize(text.size() - 3);
  return text + table[idx];
}

std::string ToolHelper::FormatDouble2(double n) {
  if (n == 0) return "0";
  double lg = std::log10(n);
  // A negative n has no logarithm (NaN) and goes on to FormatDouble, which cuts its fraction.
  if (std::isfinite(lg)) {
    int e = static_cast<int>(lg);
    if (e >= -2 && e <= 2) return IntText(n);
  }
  return FormatDouble(n);
}

std::string ToolHelper::FormatFloat(double n) {
  if (!std::isfinite(n)) return "0";
  std::string text = Fixed2(n);
  while (!text.empty() && text.back() == '0') text.pop_back();
  // The point stops the zero stripping, so 100 goes from "100.00" to "100." and then "100". A tiny
  // negative such as -0.001 ends as "-0", which the next line turns into "0".
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

std::string ToolHelper::GetHtmlFromUri(const std::string& uri) {
  CURL* curl = curl_easy_init();
  if (!curl) return "";
  std::string body;
  curl_easy_setopt(curl, CURLOPT_URL, uri.c_str());
  // Web addresses only: no file:// or other schemes, also after redirects.
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  // The call blocks its thread for up to 30 seconds, the limit for the whole transfer.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  // Keeps libcurl from using signals for its timeouts, which matters in a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  // Must be read before the handle is cleaned up. After redirects this is the status of the last
  // response.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK || status < 200 || status > 298) return "";
  return body;
}
