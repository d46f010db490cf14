/*
 * Issues and checks signed identity tokens. Issue writes the claims as JSON, hex-encodes them and
 * appends a signature; Verify goes the other way, but compares the signature before it decodes
 * anything. Both get the signature from Sign, so a token verifies only while the configured secret
 * is the one it was issued with. Hex also serves Sha256Hex.
 */
#include "platform/IdentityTokens.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace platform {

namespace {

// Writes the high half of each byte first: 0x4a becomes "4a".
std::string Hex(const unsigned char* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

// Accepts just what Hex produces: an even number of lowercase digits. "4a" gives 4 * 16 + 10 = 74,
// the byte 'J'; "4A" is refused.
std::optional<std::string> Unhex(const std::string& s) {
  if (s.size() % 2) return std::nullopt;
  auto val = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  out.reserve(s.size() / 2);
  for (size_t i = 0; i < s.size(); i += 2) {
    int hi = val(s[i]), lo = val(s[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

// The MAC covers the hex text, not the bytes it encodes, so Verify can check a payload without
// decoding it. The result is 64 digits.
std::string Sign(const std::string& payloadHex) {
  std::string secret = engine::Settings::GetString("identity_stand_in_secret");
  if (secret.empty()) engine::Log::Warning("identity stand-in: no signing secret configured");
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(payloadHex.data()), payloadHex.size(), mac, &len);
  return Hex(mac, len);
}

}  // namespace

std::string IdentityTokens::Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr)) return "";
  return Hex(digest, len);
}

std::string IdentityTokens::Issue(const IdentityClaims& c) {
  // Verify reads these same four keys, so a renamed key must change in both places.
  nlohmann::ordered_json j = {{"iss", c.provider}, {"sub", c.subject}, {"name", c.displayName}, {"nonce", c.nonce}};
  std::string text = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::string payload = Hex(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  return payload + "." + Sign(payload);
}

std::optional<IdentityClaims> IdentityTokens::Verify(const std::string& token) {
  auto dot = token.find('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  std::string payload = token.substr(0, dot), mac = token.substr(dot + 1);
  std::string expected = Sign(payload);
  // The lengths are compared first because CRYPTO_memcmp reads the same count from both buffers.
  // Its running time doesn't depend on where they differ.
  if (mac.size() != expected.size() || CRYPTO_memcmp(mac.data(), expected.data(), mac.size()) != 0)
    return std::nullopt;
  auto text = Unhex(payload);
  if (!text) return std::nullopt;
  // With exceptions off, bad JSON gives a discarded value, which fails the is_object test.
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  IdentityClaims c;
  c.provider = j.value("iss", "");
  c.subject = j.value("sub", "");
  c.displayName = j.value("name", "");
  c.nonce = j.value("nonce", "");
  // The cloud user id is made from these two, so both are required; name and nonce may be empty.
  if (c.provider.empty() || c.subject.empty()) return std::nullopt;
  return c;
}

}  // namespace platform
