/*
 * Provides local sign-in and a file-backed store of one JSON node per user, both owned by the
 * Cloud service. Sign-in checks a token through IdentityTokens and derives a user id, which the
 * database then uses as a file name. Each operation fills a Result that starts as Faulted and
 * calls `done` before it returns, so callbacks run inside the call. Scripted answers and faults
 * are looked at before the real work.
 */
#include "platform/Cloud.h"

#include <cstdlib>

#include "engine/Files.h"
#include "engine/Log.h"
#include "platform/IdentityTokens.h"

namespace platform {

CloudCredential CloudCredential::Social(const std::string& accessToken) {
  CloudCredential c;
  c.provider = "facebook.com";
  c.accessToken = accessToken;
  return c;
}

CloudCredential CloudCredential::Google(const std::string& idToken) {
  CloudCredential c;
  c.provider = "google.com";
  c.idToken = idToken;
  return c;
}

CloudCredential CloudCredential::OAuth(const std::string& provider, const std::string& idToken,
                                       const std::string& rawNonce, const std::string& authorizationCode) {
  CloudCredential c;
  c.provider = provider;
  c.idToken = idToken;
  c.rawNonce = rawNonce;
  c.authorizationCode = authorizationCode;
  return c;
}

// ---------------------------------------------------------------- auth

std::string LocalCloudAuth::UserIdFor(const std::string& provider, const std::string& subject) {
  // The same provider and subject give the same id on every install. "u" plus 27 of the 64 hash
  // digits makes 28 characters, all of which NodePath accepts.
  return "u" + IdentityTokens::Sha256Hex(provider + ":" + subject).substr(0, 27);
}

void LocalCloudAuth::SignInWithCredential(const CloudCredential& credential, std::function<void(const Result&)> done) {
  Result r;
  // A scripted answer is used up by one call, and the credential isn't looked at. A scripted
  // Completed signs in the user it carries.
  if (!script.empty()) {
    r = script.front();
    script.pop_front();
  } else {
    // Social fills only accessToken, while Google and OAuth fill idToken.
    const std::string& token = credential.provider == "facebook.com" ? credential.accessToken : credential.idToken;
    auto claims = IdentityTokens::Verify(token);
    // The provider inside the signed claims must match the one the credential names, so a Google
    // token can't pass as an Apple one.
    if (!claims || claims->provider != credential.provider) {
      r.error = "The supplied auth credential is malformed or has expired.";
    } else if (credential.provider == "apple.com" &&
               (credential.rawNonce.empty() || claims->nonce != IdentityTokens::Sha256Hex(credential.rawNonce) ||
                credential.authorizationCode.empty())) {
      // An Apple credential ends here when its raw nonce or authorization code is missing, or when
      // the raw nonce doesn't hash to the value in the token.
      r.error = "The nonce does not match the identity token.";
    } else {
      r.status = TaskStatus::Completed;
      r.user = {UserIdFor(claims->provider, claims->subject), claims->displayName};
    }
  }
  // A failed attempt leaves the earlier user signed in. The user is stored before the callback, so
  // `done` already sees it through CurrentUser.
  if (r.status == TaskStatus::Completed) user_ = r.user;
  if (done) done(r);
}

// ---------------------------------------------------------------- database

std::string LocalCloudDatabase::Folder() {
  if (!folderOverride.empty()) return folderOverride;
  // A variable that is set but empty counts as unset, here and for the two below.
  if (const char* env = std::getenv("PLUMVALE_CLOUD_DIR"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return engine::Files::Join(xdg, "plumvale-cloud");
  const char* home = std::getenv("HOME");
  // Without HOME the folder is relative to the working directory: ./.local/share/plumvale-cloud.
  return engine::Files::Join(engine::Files::Join(home && *home ? home : ".", ".local/share"), "plumvale-cloud");
}

std::string LocalCloudDatabase::NodePath(const std::string& userId) {
  // The id becomes part of a file name, so only 1 to 128 ASCII letters, digits, '_' and '-' pass.
  // "../x" gives "", since neither '.' nor '/' is allowed, and the path can't leave the users
  // folder.
  if (userId.empty() || userId.size() > 128) return "";
  for (unsigned char c : userId)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return "";
  return engine::Files::Join(engine::Files::Join(Folder(), "users"), userId + ".json");
}

void LocalCloudDatabase::GetValue(const std::string& userId, std::function<void(const Result&)> done) {
  Result r;
  std::string path = NodePath(userId);
  if (!failReads.empty()) {
    r.error = failReads;
  } else if (path.empty()) {
    r.error = "Invalid node name";
  } else if (!engine::Files::ExistsAny(path)) {
    // A user without a node is a successful read with `exists` false, which lets callers tell
    // "nothing saved" from a failure.
    r.status = TaskStatus::Completed;
  } else {
    std::string error;
    auto text = engine::Files::Read(path, &error);
    if (!text) {
      r.error = error;
    } else {
      r.status = TaskStatus::Completed;
      // An empty file is reported as no node, though the read itself completed.
      r.exists = !text->empty();
      r.json = *text;
    }
  }
  if (done) done(r);
}

void LocalCloudDatabase::SetRawJson(const std::string& userId, const std::string& json,
                                    std::function<void(const Result&)> done) {
  Result r;
  std::string path = NodePath(userId);
  if (!failWrites.empty()) {
    r.error = failWrites;
  } else if (path.empty()) {
    r.error = "Invalid node name";
  } else if (!engine::Files::EnsureDirectory(engine::Files::Join(Folder(), "users")) ||
             !engine::Files::WriteAtomic(path, json)) {
    r.error = "Write failed";
  } else {
    r.status = TaskStatus::Completed;
    // Counts only writes that succeeded; scripted faults and bad ids don't reach this.
    ++writes;
  }
  if (done) done(r);
}

void LocalCloudDatabase::Remove(const std::string& userId, std::function<void(const Result&)> done) {
  Result r;
  std::string path = NodePath(userId);
  if (!failRemoves.empty()) {
    r.error = failRemoves;
  } else if (path.empty()) {
    r.error = "Invalid node name";
  } else {
    // Removing a node that isn't there completes, so a removal can be repeated.
    if (engine::Files::ExistsAny(path) && !engine::Files::Remove(path)) {
      r.error = "Remove failed";
    } else {
      r.status = TaskStatus::Completed;
    }
  }
  if (done) done(r);
}

// ---------------------------------------------------------------- services

Cloud::Cloud(engine::World&)
    : auth_(std::make_unique<LocalCloudAuth>()), db_(std::make_unique<LocalCloudDatabase>()) {}

Cloud& Cloud::Get() { return engine::World::Current().GetService<Cloud>(); }

}  // namespace platform
