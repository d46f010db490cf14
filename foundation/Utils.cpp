/*
 * Offers time conversions and time texts, nonces, and an XOR transform for text. The time calls
 * mostly forward to ToolHelper, but an out-of-range stamp throws here instead of giving a default
 * date. The hash and random-string helpers rest on OpenSSL and work independently of each other.
 * The XOR transform decodes UTF-8 into 16-bit units, combines them with the repeating key and
 * encodes the result again, so the two converters must stay exact inverses, lone surrogates
 * included.
 */
#include "foundation/Utils.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/Log.h"
#include "foundation/ToolHelper.h"

double Utils::ConvertToUnixTimeNow() { return ToolHelper::ConvertToUnixTimeNow(); }

double Utils::ConvertToUnixTime(const engine::DateTime& dateTime) { return ToolHelper::ConvertToUnixTime(dateTime); }

engine::DateTime Utils::ConvertFromUnixTime(double stamp) {
  double lo = static_cast<double>(engine::DateTime::DaysFromCivil(1, 1, 1)) * 86400.0 - ToolHelper::kStampOrigin;
  double hi = static_cast<double>(engine::DateTime::DaysFromCivil(10000, 1, 1)) * 86400.0 - ToolHelper::kStampOrigin;
  // The same limits as ToolHelper::ConvertFromUnixTime, checked first because StampToDate checks
  // nothing.
  if (!std::isfinite(stamp) || stamp < lo || stamp >= hi) throw std::out_of_range("time stamp out of range");
  return ToolHelper::StampToDate(stamp);
}

namespace {

// Two digits at least, with the sign in front ("-05").
std::string Pad2(int v) {
  char buf[32];
  if (v < 0)
    std::snprintf(buf, sizeof buf, "-%02d", -v);
  else
    std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

std::string HMS(int h, int m, int s) { return std::to_string(h) + ":" + Pad2(m) + ":" + Pad2(s); }

}  // namespace

std::string Utils::FormatTime(int minutes) {
  // 59 gives "59:00" and 60 gives "1:00:00"; the hours appear only once there is a full one.
  if (minutes > -60 && minutes < 60) return Pad2(minutes % 60) + ":00";
  return std::to_string(minutes / 60) + ":" + Pad2(minutes % 60) + ":00";
}

std::string Utils::FormatTimeSecond(int seconds) {
  if (seconds > -3600 && seconds < 3600) return Pad2(seconds / 60) + ":" + Pad2(seconds % 60);
  // 3723 splits into 1 hour, 123 / 60 = 2 minutes and 3 seconds: "1:02:03".
  return HMS(seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

int Utils::GetHours(float s) { return ToolHelper::GetHours(s); }
int Utils::GetMinutes(float s) { return ToolHelper::GetMinutes(s); }
int Utils::GetSeconds(float s) { return ToolHelper::GetSeconds(s); }

std::string Utils::GenerateSHA256NonceFromRawNonce(const std::string& rawNonce) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // Sets `len` to 32 for SHA-256, so a successful result has 64 characters and an empty one means
  // failure.
  if (!EVP_Digest(rawNonce.data(), rawNonce.size(), digest, &len, EVP_sha256(), nullptr)) {
    engine::Log::Error("SHA-256 failed");
    return "";
  }
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(len * 2);
  for (unsigned int i = 0; i < len; ++i) {
    // High half first, and both halves are written even when zero: byte 5 gives "05".
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

std::string Utils::GenerateRandomString(int length) {
  if (length <= 0) throw std::invalid_argument("Expected nonce to have positive length");
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  // The sizeof includes the terminating zero. The `b >= 64` test below relies on this exact length
  // to stay inside the alphabet.
  static_assert(sizeof alphabet - 1 == 64);
  std::string out;
  out.reserve(static_cast<size_t>(length));
  unsigned char buf[64];
  // A quarter of the byte values are accepted, so 64 bytes yield 16 letters on average, and longer
  // strings need further fills.
  while (static_cast<int>(out.size()) < length) {
    // Anything but 1 means failure; throwing keeps an unfilled buffer from being turned into a
    // nonce.
    if (RAND_bytes(buf, sizeof buf) != 1) throw std::runtime_error("no cryptographic random bytes");
    for (unsigned char b : buf) {
      if (b >= 64) continue;  // rejected: keeps every letter equally likely
      out += alphabet[b];
      if (static_cast<int>(out.size()) == length) break;
    }
  }
  return out;
}

// ---------------------------------------------------------------- UTF-8 / UTF-16

std::u16string Utils::ToUtf16(const std::string& s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0, n = s.size();
  // Tests the bound before reading, so a sequence cut off at the end of the text counts as
  // invalid.
  auto cont = [&](size_t k) { return k < n && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += static_cast<char16_t>(c);
      // Lead bytes start at 0xC2 because 0xC0 and 0xC1 could only encode ASCII in overlong form.
      // C3 A9 gives (3 << 6) | 0x29 = U+00E9.
      ++i;
    } else if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) {
      out += static_cast<char16_t>(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
      i += 2;
    } else if (c >= 0xE0 && c <= 0xEF && cont(i + 1) && cont(i + 2)) {
      char32_t cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
      // Rejects overlong forms. Only the lead byte is consumed, so E0 80 80 yields three U+FFFD,
      // one for each byte.
      if (cp < 0x800) {
        out += u'\uFFFD';
        ++i;
        continue;
      }
      // Surrogate code points are taken as they stand (see XOROperator).
      out += static_cast<char16_t>(cp);
      i += 3;
    } else if (c >= 0xF0 && c <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      char32_t cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
      if (cp < 0x10000 || cp > 0x10FFFF) {
        out += u'\uFFFD';
        ++i;
        continue;
      }
      // Splits the code point into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give
      // D83D and lower ten bits DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      i += 4;
    } else {
      out += u'\uFFFD';
      ++i;
    }
  }
  return out;
}

std::string Utils::FromUtf16(const std::u16string& s) {
  std::string out;
  // Three bytes per unit is the most needed, since a surrogate pair takes four for two units.
  out.reserve(s.size() * 3);
  auto put3 = [&](char32_t cp) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  };
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      char32_t cp = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
      // Skips the low surrogate, which was already used in this code point.
      ++i;
    } else {
      put3(c);  // includes a lone surrogate, kept as its own three bytes
    }
  }
  return out;
}

std::u16string Utils::XOROperator(const std::u16string& input, const std::u16string& key) {
  // Without this return, the modulo below would divide by zero.
  if (key.empty()) {
    engine::Log::Error("XOROperator: empty key");
    return input;
  }
  std::u16string out(input.size(), u'\0');
  // The key repeats, so with three units, input unit 4 meets key unit 1. XOR undoes itself: a
  // second pass with the same key restores the input.
  for (size_t i = 0; i < input.size(); ++i) out[i] = static_cast<char16_t>(input[i] ^ key[i % key.size()]);
  return out;
}

// Works on UTF-16 units, not bytes. Invalid UTF-8 is already U+FFFD before the XOR, so only
// well-formed input comes back unchanged after two passes.
std::string Utils::XOROperator(const std::string& input, const std::string& key) {
  return FromUtf16(XOROperator(ToUtf16(input), ToUtf16(key)));
}
