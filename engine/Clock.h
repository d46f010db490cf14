#pragma once
#include <compare>
#include <cstdint>

namespace engine {

// Monotonic real time in seconds; the world reads it once per frame.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Seconds() = 0;
};

class SteadyClock : public Clock {
 public:
  double Seconds() override;
};

// Advanced by hand (tests, headless runs).
class ManualClock : public Clock {
 public:
  double Seconds() override { return now_; }
  void Advance(double s) { now_ += s; }
  void Set(double s) { now_ = s; }

 private:
  double now_ = 0;
};

// The device's wall clock: Unix seconds (UTC) and the local offset from UTC.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual double UnixSeconds() = 0;
  // Offset of local time from UTC in seconds at the given Unix time.
  virtual int64_t LocalOffsetSeconds(double unixSeconds) = 0;
};

class SystemWallClock : public WallClock {
 public:
  double UnixSeconds() override;
  int64_t LocalOffsetSeconds(double unixSeconds) override;
};

class ManualWallClock : public WallClock {
 public:
  explicit ManualWallClock(double unixSeconds = 0, int64_t offset = 0) : unix_(unixSeconds), offset_(offset) {}
  double UnixSeconds() override { return unix_; }
  int64_t LocalOffsetSeconds(double) override { return offset_; }
  void Advance(double s) { unix_ += s; }
  void Set(double unixSeconds) { unix_ = unixSeconds; }
  void SetOffset(int64_t offset) { offset_ = offset; }

 private:
  double unix_;
  int64_t offset_;
};

// A calendar date and time of day (no zone; local or UTC as the caller says).
struct DateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;

  // Breaks down seconds since 1970-01-01 00:00 of the same zone.
  static DateTime FromSeconds(double secondsSinceEpoch);
  double ToSeconds() const;
  // 0 Sunday .. 6 Saturday.
  int DayOfWeek() const;
  int DayOfYear() const;
  static int64_t DaysFromCivil(int y, int m, int d);
  auto operator<=>(const DateTime&) const = default;
};

// The world's wall clock, read as the game does.
struct Wall {
  static double UnixNow();
  static DateTime UtcNow();
  static DateTime LocalNow();
  static int64_t LocalOffset();
  // Local calendar time of a Unix time, and back.
  static DateTime ToLocal(double unixSeconds);
  static double FromLocal(const DateTime& local);
};

}  // namespace engine
