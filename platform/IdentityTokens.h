#pragma once
#include <optional>
#include <string>

namespace platform {

// Tokens of the local sign-in stand-ins: "<payload hex>.<HMAC-SHA256 hex>", the payload being
// a small JSON record of the account. The signing secret is the setting
// "identity_stand_in_secret"; a token whose signature does not match is refused, so the local
// cloud sign-in checks who signs in, as a real service checks a provider's token.
struct IdentityClaims {
  std::string provider;     // "facebook.com", "google.com", "apple.com"
  std::string subject;      // the provider's user id
  std::string displayName;
  std::string nonce;        // the hashed nonce an Apple token was issued for ("" otherwise)
};

struct IdentityTokens {
  static std::string Issue(const IdentityClaims& claims);
  // The claims of a token signed by this stand-in; none for anything else.
  static std::optional<IdentityClaims> Verify(const std::string& token);
  // SHA-256 of the bytes, lowercase hexadecimal.
  static std::string Sha256Hex(const std::string& bytes);
};

}  // namespace platform
