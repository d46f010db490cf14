#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/World.h"

namespace platform {

// A credential for the cloud sign-in: a social access token, a Google ID token, or an
// OAuth provider's ID token with its raw nonce and authorization code.
struct CloudCredential {
  std::string provider;
  std::string idToken;
  std::string accessToken;
  std::string rawNonce;
  std::string authorizationCode;
  static CloudCredential Social(const std::string& accessToken);
  static CloudCredential Google(const std::string& idToken);
  static CloudCredential OAuth(const std::string& provider, const std::string& idToken, const std::string& rawNonce,
                               const std::string& authorizationCode);
};

struct CloudUser {
  std::string userId;
  std::string displayName;
};

enum class TaskStatus { Completed, Canceled, Faulted };

// The cloud authentication service.
class CloudAuth {
 public:
  struct Result {
    TaskStatus status = TaskStatus::Faulted;
    std::string error;
    CloudUser user;
  };
  virtual ~CloudAuth() = default;
  virtual void SignInWithCredential(const CloudCredential& credential, std::function<void(const Result&)> done) = 0;
  virtual void SignOut() = 0;
  virtual std::optional<CloudUser> CurrentUser() const = 0;
};

// The realtime database: one JSON node per cloud user id under the root.
class CloudDatabase {
 public:
  struct Result {
    TaskStatus status = TaskStatus::Faulted;
    std::string error;
    bool exists = false;
    std::string json;  // the node's value when it exists
  };
  virtual ~CloudDatabase() = default;
  virtual void GetValue(const std::string& userId, std::function<void(const Result&)> done) = 0;
  // Replaces the whole node.
  virtual void SetRawJson(const std::string& userId, const std::string& json, std::function<void(const Result&)> done) = 0;
  virtual void Remove(const std::string& userId, std::function<void(const Result&)> done) = 0;
};

// Local cloud sign-in: accepts only tokens signed by the local sign-in stand-ins (and, for
// an OAuth credential, only with the raw nonce whose hash the token carries); the cloud user
// id is derived from the provider and the provider's user id.
class LocalCloudAuth : public CloudAuth {
 public:
  void SignInWithCredential(const CloudCredential& credential, std::function<void(const Result&)> done) override;
  void SignOut() override { user_.reset(); ++signOuts; }
  std::optional<CloudUser> CurrentUser() const override { return user_; }

  // Next answers: Canceled or Faulted (with the error) instead of checking the credential.
  std::deque<Result> script;
  int signOuts = 0;
  static std::string UserIdFor(const std::string& provider, const std::string& subject);

 private:
  std::optional<CloudUser> user_;
};

// Local realtime database: "<folder>/users/<user id>.json", written atomically. The folder is
// shared by every data folder of the machine, so that a second install signed in with the same
// account finds the copy: `folderOverride`, else $PLUMVALE_CLOUD_DIR, else
// $XDG_DATA_HOME/plumvale-cloud (~/.local/share/plumvale-cloud).
class LocalCloudDatabase : public CloudDatabase {
 public:
  void GetValue(const std::string& userId, std::function<void(const Result&)> done) override;
  void SetRawJson(const std::string& userId, const std::string& json, std::function<void(const Result&)> done) override;
  void Remove(const std::string& userId, std::function<void(const Result&)> done) override;

  static std::string Folder();
  static std::string NodePath(const std::string& userId);  // "" for an id that is not a plain name
  static inline std::string folderOverride;

  // Scripted faults: a non-empty text fails every call of that kind with it.
  std::string failReads, failWrites, failRemoves;
  int writes = 0;
};

// The cloud services of a world; a real service replaces the local ones through Set*.
class Cloud : public engine::WorldService {
 public:
  explicit Cloud(engine::World&);
  static Cloud& Get();
  CloudAuth& Auth() { return *auth_; }
  CloudDatabase& Database() { return *db_; }
  void SetAuth(std::unique_ptr<CloudAuth> a) { auth_ = std::move(a); }
  void SetDatabase(std::unique_ptr<CloudDatabase> d) { db_ = std::move(d); }
  // The local implementations (null when replaced).
  LocalCloudAuth* LocalAuth() { return dynamic_cast<LocalCloudAuth*>(auth_.get()); }
  LocalCloudDatabase* LocalDatabase() { return dynamic_cast<LocalCloudDatabase*>(db_.get()); }

 private:
  std::unique_ptr<CloudAuth> auth_;
  std::unique_ptr<CloudDatabase> db_;
};

}  // namespace platform
