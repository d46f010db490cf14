#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/JsonUtility.h"
#include "engine/ui/RawImage.h"
#include "engine/World.h"

namespace platform {

// A scripted account of the local sign-in stand-ins.
struct ScriptedAccount {
  std::string subject;
  std::string displayName;
};

// What the next sign-in of a stand-in answers; with nothing scripted it signs in the
// provider's default account.
struct SignInScript {
  enum class Kind { Succeed, Cancel, Fail } kind = Kind::Succeed;
  ScriptedAccount account;
  std::string error;
};

// Local stand-in for the social network's SDK: init and activation, login with read
// permissions, the access token, log-out and graph GET requests. The session is kept in the
// keychain stand-in, so it survives a restart as the real SDK's does. The picture request
// answers with an address of the stand-in's own scheme, which it serves itself: a generated
// 100 x 100 PNG of the signed-in account. Other users' pictures ("<id>/picture?...", public,
// no session needed) come from `graphOrigin` when one is set (developer builds: the local
// tester backend) and are handed back decoded; without one there are none.
class SocialSignIn : public engine::WorldService {
 public:
  struct LoginResult {
    bool cancelled = false;
    std::string error;
  };
  struct GraphResult {
    std::string error;
    bool cancelled = false;
    engine::OrderedJson result = engine::OrderedJson::object();
    bool hasTexture = false;
    std::shared_ptr<const engine::Texture2D> texture;  // set with hasTexture
  };

  explicit SocialSignIn(engine::World&);
  static SocialSignIn& Get();

  bool IsInitialized() const { return initialized_; }
  void Init(std::function<void()> onInit, std::function<void(bool gameShown)> onHide);
  void ActivateApp() { ++activations; }
  void LogInWithReadPermissions(const std::vector<std::string>& permissions, std::function<void(const LoginResult&)> done);
  bool IsLoggedIn() const { return !token_.empty(); }
  std::string AccessToken() const { return token_; }
  void LogOut();
  void GraphGet(const std::string& path, std::function<void(const GraphResult&)> done);

  // Whether an address belongs to the stand-in's own picture scheme.
  static bool ServesPicture(const std::string& url);
  // Serves a picture address of the stand-in's scheme: the bytes, or an error text.
  void FetchPicture(const std::string& url, std::function<void(bool ok, const std::string& bytes, const std::string& error)> done);
  // The generated picture of an account, PNG of the given size.
  static std::string MakePicture(const std::string& subject, int size = 100);

  // Test scripting and inspection.
  std::optional<std::string> pictureUrl;    // the address the picture reply hands out (default: its own)
  std::optional<std::string> pictureBytes;  // what its own addresses serve (default: the generated picture)
  std::vector<std::string> pictureFetches;
  std::deque<SignInScript> script;
  bool initFails = false;
  ScriptedAccount defaultAccount{"1000100010001", "Plumvale Player"};
  std::vector<std::string> permissionsAsked;
  std::vector<std::string> graphRequests;
  int activations = 0;
  static constexpr const char* kProvider = "facebook.com";
  static constexpr const char* kPictureScheme = "plumvale-social://";
  // Where other users' pictures are fetched: origin + "/graph/" + the request's path.
  static inline std::string graphOrigin;
  // Largest picture of another user taken: bytes on the wire, pixels on a side.
  static constexpr size_t kMaxUserPictureBytes = 1 << 20;
  static constexpr int kMaxUserPictureSide = 1024;

 private:
  bool initialized_ = false;
  std::string token_;
};

// Local stand-in for the Apple sign-in plug-in. The desktop does not support it unless a
// test says so.
class AppleSignIn : public engine::WorldService {
 public:
  enum class CredentialState { Authorized, Revoked, NotFound, Error };
  struct Credential {
    std::string userId;
    std::string identityToken;
    std::string authorizationCode;
  };
  struct LoginResult {
    bool ok = false;
    std::string error;
    Credential credential;
  };

  explicit AppleSignIn(engine::World&) {}
  static AppleSignIn& Get();

  bool IsSupported() const { return supported; }
  void GetCredentialState(const std::string& userId,
                          std::function<void(CredentialState, int errorCode, const std::string& error)> done);
  // Signs in with full name and e-mail; the identity token carries the hashed nonce.
  void LoginWithAppleId(const std::string& hashedNonce, std::function<void(const LoginResult&)> done);
  // Hands out pending callbacks (the stand-in answers at once).
  void Update() {}

  bool supported = false;
  std::deque<SignInScript> script;
  std::deque<CredentialState> states;  // next answers of GetCredentialState
  ScriptedAccount defaultAccount{"000451.apple.localplayer", "Plumvale Player"};
  static constexpr const char* kProvider = "apple.com";
};

// Local stand-in for the Google sign-in plug-in: configuration, interactive and silent
// sign-in returning an ID token and user id, sign-out.
class GoogleSignIn : public engine::WorldService {
 public:
  enum class Status { Succeeded, Canceled, Faulted };
  struct Result {
    Status status = Status::Faulted;
    std::string error;
    std::string userId;
    std::string idToken;
  };

  explicit GoogleSignIn(engine::World&);
  static GoogleSignIn& Get();

  bool HasConfiguration() const { return configured_; }
  void Configure(const std::string& webClientId, bool requestIdToken);
  void SignIn(std::function<void(const Result&)> done);
  // Succeeds for the account signed in last, until a sign-out.
  void SignInSilently(std::function<void(const Result&)> done);
  void SignOut();
  bool IsSignedIn() const;

  std::deque<SignInScript> script;
  ScriptedAccount defaultAccount{"108000000000000000001", "Plumvale Player"};
  std::string webClientId;
  int signOuts = 0;
  static constexpr const char* kProvider = "google.com";

 private:
  bool configured_ = false;
};

}  // namespace platform
