/*
 * Reads the system clocks and converts between seconds and calendar dates. DateTime does pure
 * arithmetic on days since 1970-01-01, with no notion of a zone. Wall adds the zone: it takes time
 * and offset from the current world's wall clock, so a manual clock set there governs its results.
 */
#include "engine/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/World.h"

namespace engine {

double SteadyClock::Seconds() {
  using namespace std::chrono;
  // The starting point is unspecified, so only differences between readings mean anything.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double SystemWallClock::UnixSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

int64_t SystemWallClock::LocalOffsetSeconds(double unixSeconds) {
  // Floor, not a plain cast, keeps times before 1970 in their own second: -0.5 becomes -1, not 0.
  std::time_t t = static_cast<std::time_t>(std::floor(unixSeconds));
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm.tm_gmtoff;
}

// Counts years from March, so the leap day falls at the end, and groups them in 400-year eras of
// 146097 days. For 1970-01-01 the year becomes 1969, era 4, year 369 of the era and day 306 of the
// year: 584388 + 135080 - 719468 = 0.
int64_t DateTime::DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

DateTime DateTime::FromSeconds(double s) {
  double whole = std::floor(s);
  int64_t secs = static_cast<int64_t>(whole);
  // The small nudge offsets binary rounding: 1.001 gives 1 ms instead of 0. The cap below stops it
  // from reaching 1000.
  int ms = static_cast<int>(std::floor((s - whole) * 1000.0 + 1e-6));
  if (ms > 999) ms = 999;
  // Rounds down for negative times too: -1 gives day -1 and remainder 86399, which is 1969-12-31
  // 23:59:59.
  int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  int64_t rem = secs - days * 86400;
  int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  DateTime dt;
  dt.year = static_cast<int>(y + (m <= 2));
  dt.month = static_cast<int>(m);
  dt.day = static_cast<int>(d);
  dt.hour = static_cast<int>(rem / 3600);
  dt.minute = static_cast<int>((rem % 3600) / 60);
  dt.second = static_cast<int>(rem % 60);
  dt.millisecond = ms;
  return dt;
}

double DateTime::ToSeconds() const {
  return static_cast<double>(DaysFromCivil(year, month, day)) * 86400.0 + hour * 3600.0 + minute * 60.0 + second +
         millisecond / 1000.0;
}

int DateTime::DayOfWeek() const {
  int64_t days = DaysFromCivil(year, month, day);
  // Adding 7 keeps the remainder positive before 1970: day -1 gives 3, Wednesday.
  return static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
}

int DateTime::DayOfYear() const {
  return static_cast<int>(DaysFromCivil(year, month, day) - DaysFromCivil(year, 1, 1)) + 1;
}

double Wall::UnixNow() { return World::Current().GetWallClock().UnixSeconds(); }
DateTime Wall::UtcNow() { return DateTime::FromSeconds(UnixNow()); }
int64_t Wall::LocalOffset() { return World::Current().GetWallClock().LocalOffsetSeconds(UnixNow()); }
DateTime Wall::LocalNow() { return ToLocal(UnixNow()); }
DateTime Wall::ToLocal(double unixSeconds) {
  auto& wc = World::Current().GetWallClock();
  return DateTime::FromSeconds(unixSeconds + static_cast<double>(wc.LocalOffsetSeconds(unixSeconds)));
}
double Wall::FromLocal(const DateTime& local) {
  auto& wc = World::Current().GetWallClock();
  // Treats the local time as UTC for a first guess. If the offset goes from +1h to +2h at 01:00
  // UTC, local 01:30 first gives 23:30; the offset there is +1h, so the result is 00:30.
  double guess = local.ToSeconds();
  double u = guess - static_cast<double>(wc.LocalOffsetSeconds(guess));
  // A second pass settles offsets that change between the guess and the answer.
  return guess - static_cast<double>(wc.LocalOffsetSeconds(u));
}

}  // namespace engine
