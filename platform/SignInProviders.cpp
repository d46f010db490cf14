/*
 * Answers social, Apple and Google sign-ins locally. Each sign-in takes its outcome from its
 * script queue through Next, issues an identity token on success and calls back before it returns.
 * The social and Google tokens are also stored in the Keychain, from which the social constructor
 * and the silent Google sign-in restore a session after verifying it; Apple stores none. GraphGet
 * answers from the claims in the social token, except for other users' pictures, which go through
 * the web service and arrive later.
 */
#include "platform/SignInProviders.h"

#include <cstdint>

#include "engine/Log.h"
#include "engine/ui/RawImage.h"
#include "engine/web/Web.h"
#include "platform/IdentityTokens.h"
#include "platform/Keychain.h"

namespace platform {

namespace {

const char* const kSocialSession = "stand_in_social_session";
const char* const kGoogleSession = "stand_in_google_session";

// Takes one scripted answer per sign-in. An empty queue keeps succeeding with the fallback
// account. A scripted success without a subject gets the whole fallback, so a display name set
// alone is replaced as well.
SignInScript Next(std::deque<SignInScript>& script, const ScriptedAccount& fallback) {
  if (script.empty()) return SignInScript{SignInScript::Kind::Succeed, fallback, ""};
  SignInScript s = script.front();
  script.pop_front();
  if (s.kind == SignInScript::Kind::Succeed && s.account.subject.empty()) s.account = fallback;
  return s;
}

}  // namespace

// ---------------------------------------------------------------- social network

SocialSignIn& SocialSignIn::Get() { return engine::World::Current().GetService<SocialSignIn>(); }

SocialSignIn::SocialSignIn(engine::World&) {
  // A stored token that no longer verifies is not taken over, and the player starts logged out.
  if (auto token = Keychain::Get().Find(kSocialSession); token && IdentityTokens::Verify(*token)) token_ = *token;
}

void SocialSignIn::Init(std::function<void()> onInit, std::function<void(bool)> onHide) {
  (void)onHide;  // the stand-in never covers the game
  initialized_ = !initFails;
  // Runs after a failed init too, so the caller has to ask IsInitialized for the outcome.
  if (onInit) onInit();
}

void SocialSignIn::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                            std::function<void(const LoginResult&)> done) {
  // Kept for inspection only; the requested permissions do not affect the outcome. A cancelled or
  // failed login leaves an existing session as it was.
  permissionsAsked = permissions;
  LoginResult r;
  SignInScript s = Next(script, defaultAccount);
  if (s.kind == SignInScript::Kind::Cancel) {
    r.cancelled = true;
    r.error = s.error.empty() ? "User cancelled login" : s.error;
  } else if (s.kind == SignInScript::Kind::Fail) {
    r.error = s.error.empty() ? "Login failed" : s.error;
  } else {
    token_ = IdentityTokens::Issue({kProvider, s.account.subject, s.account.displayName, ""});
    Keychain::Get().Set(kSocialSession, token_);
  }
  if (done) done(r);
}

void SocialSignIn::LogOut() {
  // Both copies have to go: with the Keychain entry left behind, the next start would log the
  // player in again.
  token_.clear();
  Keychain::Get().Remove(kSocialSession);
}

namespace {

// "<digits>/picture?...": the public picture of another user.
bool IsUserPicturePath(const std::string& path) {
  const size_t slash = path.find('/');
  // The slash position is also the length of the id, so this admits 1 to 32 characters.
  // "/me/picture?" has its slash at 0 and is left to the signed-in branch of GraphGet.
  if (slash == 0 || slash == std::string::npos || slash > 32) return false;
  for (size_t i = 0; i < slash; ++i)
    if (path[i] < '0' || path[i] > '9') return false;
  if (path.compare(slash, 9, "/picture?") != 0) return false;
  // The path is appended to the URL unescaped, so blanks and line breaks are refused, and so is
  // "#", which would start a fragment and cut off the rest.
  return path.find_first_of(" \t\r\n#") == std::string::npos;
}

}  // namespace

void SocialSignIn::GraphGet(const std::string& path, std::function<void(const GraphResult&)> done) {
  graphRequests.push_back(path);
  GraphResult r;
  if (IsUserPicturePath(path)) {
    if (graphOrigin.empty()) {
      // No picture host offline: the reply has neither a picture address nor a texture.
      if (done) done(r);
      return;
    }
    engine::WebRequest request;
    request.url = graphOrigin + "/graph/" + path;
    request.timeoutSeconds = 20;
    request.maxBodyBytes = kMaxUserPictureBytes;
    // The callback captures only `done`, not this object, because it runs after GraphGet has
    // returned.
    engine::Web::Current().Send(std::move(request), [done](const engine::WebResponse& w) {
      GraphResult g;
      if (!w.transportOk || w.status != 200) {
        // Tells an HTTP refusal, such as "status 404", from a request that got no answer and
        // carries the transport's own error.
        g.error = w.transportOk ? "status " + std::to_string(w.status) : w.error;
      } else if (auto picture = engine::Texture2D::Decode(w.body, &g.error, kMaxUserPictureSide)) {
        g.texture = std::move(picture);
        g.hasTexture = true;
      }
      if (done) done(g);
    });
    return;
  }
  // The token is verified for each request, and the id and name below come from its claims, not
  // from defaultAccount.
  auto claims = IdentityTokens::Verify(token_);
  if (!claims) {
    r.error = "not logged in";
  } else if (path == "/me?fields=id,name") {
    r.result["id"] = claims->subject;
    r.result["name"] = claims->displayName;
  } else if (path.rfind("/me/picture?", 0) == 0) {
    auto data = engine::OrderedJson::object();
    data["height"] = 100;
    data["is_silhouette"] = false;
    data["url"] = pictureUrl ? *pictureUrl : std::string(kPictureScheme) + "picture/" + claims->subject + ".png";
    data["width"] = 100;
    if (pictureUrl && pictureUrl->empty()) data.erase("url");
    r.result["data"] = data;
  } else {
    // No pictures offline: the reply has neither a picture address nor a texture.
    r.result = engine::OrderedJson::object();
  }
  if (done) done(r);
}

bool SocialSignIn::ServesPicture(const std::string& url) { return url.rfind(kPictureScheme, 0) == 0; }

void SocialSignIn::FetchPicture(const std::string& url,
                                std::function<void(bool, const std::string&, const std::string&)> done) {
  pictureFetches.push_back(url);
  const std::string prefix = std::string(kPictureScheme) + "picture/";
  // The 4 is the length of ".png". The size must exceed prefix plus ending, so "picture/.png" with
  // no subject is not found.
  const bool known = url.rfind(prefix, 0) == 0 && url.size() > prefix.size() + 4 && url.ends_with(".png");
  if (!done) return;
  if (!known) return done(false, "", "404 not found");
  // Scripted bytes replace the picture but not the address check, so an unknown address still
  // answers 404.
  if (pictureBytes) return done(true, *pictureBytes, "");
  const std::string subject = url.substr(prefix.size(), url.size() - prefix.size() - 4);
  const std::string png = MakePicture(subject);
  if (png.empty()) return done(false, "", "the picture could not be made");
  done(true, png, "");
}

// A round face on a background whose colour follows the account.
std::string SocialSignIn::MakePicture(const std::string& subject, int size) {
  // 32-bit FNV-1a hash of the subject; unsigned overflow wraps, so an account gets the same colour
  // on every run.
  uint32_t h = 2166136261u;
  for (unsigned char c : subject) h = (h ^ c) * 16777619u;
  // Seven hash bits plus 80 keep each channel within 80 to 207, which fits a byte and stays darker
  // than the figure's 215 to 235.
  const uint8_t bg[3] = {static_cast<uint8_t>(80 + (h & 0x7F)), static_cast<uint8_t>(80 + ((h >> 8) & 0x7F)),
                         static_cast<uint8_t>(80 + ((h >> 16) & 0x7F))};
  engine::Texture2D t;
  t.width = t.height = size;
  t.pixels.resize(static_cast<size_t>(size) * size * 4);
  const float c = size / 2.f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // For size 100 the head is a circle of radius 20 around (50, 40). The body has radius 40
      // around (50, 105), below the bottom edge, so only its upper arc shows as shoulders.
      const float dx = x - c, dy = y - size * 0.4f, sy = y - size * 1.05f;
      const bool head = dx * dx + dy * dy < size * size * 0.04f;
      const bool body = dx * dx + sy * sy < size * size * 0.16f;
      uint8_t* p = &t.pixels[(static_cast<size_t>(y) * size + x) * 4];
      for (int k = 0; k < 3; ++k) p[k] = (head || body) ? static_cast<uint8_t>(235 - k * 10) : bg[k];
      p[3] = 255;
    }
  return t.EncodePng();
}

// ---------------------------------------------------------------- Apple

AppleSignIn& AppleSignIn::Get() { return engine::World::Current().GetService<AppleSignIn>(); }

void AppleSignIn::GetCredentialState(const std::string& userId,
                                     std::function<void(CredentialState, int, const std::string&)> done) {
  CredentialState state = userId.empty() ? CredentialState::NotFound : CredentialState::Authorized;
  // A scripted state overrides the one derived from the user id, even for an empty id, and is used
  // up even when there is no callback.
  if (!states.empty()) {
    state = states.front();
    states.pop_front();
  }
  if (!done) return;
  if (state == CredentialState::Error)
    done(state, 1000, "The operation couldn't be completed.");
  else
    done(state, 0, "");
}

void AppleSignIn::LoginWithAppleId(const std::string& hashedNonce, std::function<void(const LoginResult&)> done) {
  LoginResult r;
  SignInScript s = Next(script, defaultAccount);
  if (s.kind != SignInScript::Kind::Succeed) {
    // The result has no cancelled flag, so a cancel differs from a failure only in its text.
    r.error = s.error.empty() ? (s.kind == SignInScript::Kind::Cancel ? "The user canceled the sign-in" : "Sign in failed")
                              : s.error;
  } else {
    r.ok = true;
    r.credential.userId = s.account.subject;
    r.credential.identityToken = IdentityTokens::Issue({kProvider, s.account.subject, s.account.displayName, hashedNonce});
    // The first 32 hex digits of the token's SHA-256, so the code is fixed by the token.
    r.credential.authorizationCode = IdentityTokens::Sha256Hex(r.credential.identityToken).substr(0, 32);
  }
  if (done) done(r);
}

// ---------------------------------------------------------------- Google

GoogleSignIn& GoogleSignIn::Get() { return engine::World::Current().GetService<GoogleSignIn>(); }

GoogleSignIn::GoogleSignIn(engine::World&) {}

void GoogleSignIn::Configure(const std::string& clientId, bool requestIdToken) {
  webClientId = clientId;
  // HasConfiguration is true only if an ID token was requested; a client id alone is not enough.
  configured_ = requestIdToken;
}

void GoogleSignIn::SignIn(std::function<void(const Result&)> done) {
  Result r;
  SignInScript s = Next(script, defaultAccount);
  if (s.kind == SignInScript::Kind::Cancel) {
    // A cancel is told by its status alone; a scripted error text is not passed on.
    r.status = Status::Canceled;
  } else if (s.kind == SignInScript::Kind::Fail) {
    r.status = Status::Faulted;
    r.error = s.error.empty() ? "Sign in failed" : s.error;
  } else {
    r.status = Status::Succeeded;
    r.userId = s.account.subject;
    r.idToken = IdentityTokens::Issue({kProvider, s.account.subject, s.account.displayName, ""});
    Keychain::Get().Set(kGoogleSession, r.idToken);
  }
  if (done) done(r);
}

void GoogleSignIn::SignInSilently(std::function<void(const Result&)> done) {
  Result r;
  auto token = Keychain::Get().Find(kGoogleSession);
  // A missing token and one that fails verification end alike in "Sign in required". The script
  // queue is not consulted here.
  auto claims = token ? IdentityTokens::Verify(*token) : std::nullopt;
  if (!claims) {
    r.status = Status::Faulted;
    r.error = "Sign in required";
  } else {
    r.status = Status::Succeeded;
    r.userId = claims->subject;
    r.idToken = *token;
  }
  if (done) done(r);
}

void GoogleSignIn::SignOut() {
  ++signOuts;
  Keychain::Get().Remove(kGoogleSession);
}

// Tests only that a token is stored, without verifying it as SignInSilently does.
bool GoogleSignIn::IsSignedIn() const { return Keychain::Get().Find(kGoogleSession).has_value(); }

}  // namespace platform
