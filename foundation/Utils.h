#pragma once
#include <string>

#include "engine/Clock.h"

// Static helpers: plain time stamps, time formats, nonces and the save scrambling primitive.
class Utils {
 public:
  static double ConvertToUnixTimeNow();
  static double ConvertToUnixTime(const engine::DateTime& dateTime);
  // Throws std::out_of_range when the stamp gives no date of years 1 to 9999.
  static engine::DateTime ConvertFromUnixTime(double stamp);

  // "05:00" below an hour (minutes and "00"), else "2:05:00".
  static std::string FormatTime(int minutes);
  // "04:09" below an hour, else "1:02:03".
  static std::string FormatTimeSecond(int seconds);
  static int GetHours(float s);
  static int GetMinutes(float s);
  static int GetSeconds(float s);

  // SHA-256 of the UTF-8 bytes of `rawNonce`, lowercase hexadecimal.
  static std::string GenerateSHA256NonceFromRawNonce(const std::string& rawNonce);
  // `length` characters of a 64-letter alphabet from a cryptographic random source.
  // Throws std::invalid_argument("Expected nonce to have positive length") for length <= 0.
  static std::string GenerateRandomString(int length);

  // XORs each UTF-16 code unit of `input` with the key's code unit at the same position modulo
  // the key length. Both texts are UTF-8; the result is UTF-8 too, with any code unit that is
  // a lone surrogate written as its own three-byte form so that a second pass restores the
  // input exactly. An empty key leaves the input unchanged (and logs an error).
  static std::string XOROperator(const std::string& input, const std::string& key);
  static std::u16string XOROperator(const std::u16string& input, const std::u16string& key);

  // UTF-8 <-> UTF-16 as XOROperator reads and writes them (invalid bytes read as U+FFFD).
  static std::u16string ToUtf16(const std::string& utf8);
  static std::string FromUtf16(const std::u16string& utf16);
};
