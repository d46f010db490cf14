/*
 * Stateless helpers for time conversion and display, XOR on UTF-16 text, SHA-256 in lowercase hex
 * and random strings. The time conversions count seconds from the start of 2000, so that instant
 * gives 0.
 */
#include "sdk/Utils.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cmath>
#include <stdexcept>

namespace vesk {

namespace {
constexpr double kEpoch2000 = 946684800.0;  // 2000-01-01 00:00:00 UTC in Unix seconds

// "{0:00}": at least two digits, the sign in front.
std::string Two(int n) {
  // Widened before negation because the lowest int has no positive counterpart. -5 gives "-05".
  std::string digits = std::to_string(n < 0 ? -static_cast<long long>(n) : n);
  if (digits.size() < 2) digits = "0" + digits;
  return (n < 0 ? "-" : "") + digits;
}
}  // namespace

double Utils::ConvertToUnixTime(const engine::DateTime& time) { return time.ToSeconds() - kEpoch2000; }

engine::DateTime Utils::ConvertFromUnixTime(double timeStamp) {
  return engine::DateTime::FromSeconds(kEpoch2000 + timeStamp);
}

int Utils::GetHours(float totalSeconds) { return static_cast<int>(totalSeconds / 3600.0f); }
int Utils::GetMinutes(float totalSeconds) { return static_cast<int>(std::fmod(totalSeconds / 60.0f, 60.0f)); }
int Utils::GetSeconds(float totalSeconds) { return static_cast<int>(std::fmod(totalSeconds, 60.0f)); }

std::string Utils::FormatTime(int timeMinute) {
  // From -59 to 59 minutes there is no hour part: 45 gives "45:00", 125 gives "2:05:00".
  if (timeMinute >= 60 || timeMinute < -59)
    return std::to_string(timeMinute / 60) + ":" + Two(timeMinute % 60) + ":" + Two(0);
  return Two(timeMinute % 60) + ":" + Two(0);
}

std::string Utils::FormatTimeSecond(int timeSecond) {
  // Minutes left after the whole hours: 3725 s is 62 - 60 = 2, shown as "1:02:05".
  int m = timeSecond / 60 - (timeSecond / 3600) * 60;
  if (timeSecond >= 3600 || timeSecond < -3599)
    return std::to_string(timeSecond / 3600) + ":" + Two(m) + ":" + Two(timeSecond % 60);
  return Two(m) + ":" + Two(timeSecond % 60);
}

// XOR undoes itself, so a second call with the same key restores the input. A short key repeats;
// an empty one would mean a modulo by zero.
std::u16string Utils::XOROperator(const std::u16string& input, const std::u16string& key) {
  if (key.empty()) throw std::invalid_argument("the key must not be empty");
  std::u16string out(input);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char16_t>(out[i] ^ key[i % key.size()]);
  return out;
}

std::string Utils::GenerateSHA256NonceFromRawNonce(const std::string& rawNonce) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(rawNonce.data(), rawNonce.size(), digest, &len, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < len; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

std::string Utils::GenerateRandomString(int length) {
  if (length <= 0) throw std::invalid_argument("Expected nonce to have positive length");
  static const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
  std::string out;
  while (static_cast<int>(out.size()) < length) {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
    // Bytes of 64 and above are discarded, so each byte used picks one of the 64 characters. About
    // 4 of 16 pass, which is why the outer loop draws again until the length is reached.
    for (unsigned char b : bytes)
      if (b < 64 && static_cast<int>(out.size()) < length) out += alphabet[b];
  }
  return out;
}

}  // namespace vesk
