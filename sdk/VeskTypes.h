/*
 * Holds the SDK's shared enums and converts between Unix seconds and ticks.
 */
#pragma once
#include <cstdint>
#include <string>

enum class Environment { Production = 0, Development = 1 };
enum class RequestContentType { Json = 0, MessagePack = 1 };

inline std::string EnvironmentName(Environment e) {
  switch (e) {
    case Environment::Production:
      return "Production";
    case Environment::Development:
      return "Development";
  }
  // Reached only by a value outside the enum, which is shown as its number.
  return std::to_string(static_cast<int>(e));
}

// .NET-style ticks: 100-nanosecond units since 0001-01-01 00:00:00 UTC.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
// One Unix second gives 621355968010000000; fractions below a tick are cut off.
inline int64_t UnixSecondsToTicks(double unixSeconds) {
  return kUnixEpochTicks + static_cast<int64_t>(unixSeconds * static_cast<double>(kTicksPerSecond));
}
inline double TicksToUnixSeconds(int64_t ticks) {
  return static_cast<double>(ticks - kUnixEpochTicks) / static_cast<double>(kTicksPerSecond);
}
