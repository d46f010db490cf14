#pragma once
#include <string>

#include "engine/Clock.h"

namespace vesk {

// The SDK's small helpers (times on the 2000-01-01 UTC epoch, time texts, nonces).
class Utils {
 public:
  static double ConvertToUnixTime(const engine::DateTime& time);
  static engine::DateTime ConvertFromUnixTime(double timeStamp);
  static int GetHours(float totalSeconds);
  static int GetMinutes(float totalSeconds);
  static int GetSeconds(float totalSeconds);
  static std::string FormatTime(int timeMinute);
  static std::string FormatTimeSecond(int timeSecond);
  // Each UTF-16 unit combined with the key's unit at the same index modulo the key length.
  // Throws std::invalid_argument for an empty key.
  static std::u16string XOROperator(const std::u16string& input, const std::u16string& key);
  // SHA-256 of the UTF-8 bytes as 64 lower-case hexadecimal digits.
  static std::string GenerateSHA256NonceFromRawNonce(const std::string& rawNonce);
  // Throws std::invalid_argument("Expected nonce to have positive length") for length <= 0.
  static std::string GenerateRandomString(int length);
};

}  // namespace vesk
