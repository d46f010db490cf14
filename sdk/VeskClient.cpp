#include "sdk/VeskClient.h"

#include <algorithm>
#include <cstdio>

#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "sdk/EventFileServices.h"
#include "sdk/LoginServices.h"
#include "sdk/VeskDuration.h"
#include "sdk/VeskAnalytics.h"
#include "sdk/VeskServices.h"

namespace {

constexpr double kLoginRetryDelay = 10.0;
constexpr const char* kDefaultGeoUrl = "https://geo.vesk.invalid/json";
constexpr int64_t kMaxTicks = 3155378975999999999LL;  // 9999-12-31 23:59:59.9999999

std::string RemoveSpaces(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

}  // namespace

VeskClient::VeskClient() {
  loginTimestamp = engine::World::HasCurrent()
                       ? engine::Wall::UnixNow() + static_cast<double>(engine::Wall::LocalOffset()) - 86400.0
                       : -86400.0;
}

VeskClient::~VeskClient() = default;

void VeskClient::ClearEventHandlers() {
  OnLoginSuccess.Clear();
  OnMaintain.Clear();
  OnApiError.Clear();
  OnGetConfig.Clear();
}

void VeskClient::Awake() {
  StartRoutine(SecondsCounter());
  instance_ = this;
  responseResolver = std::make_unique<ResponseResolver>(&GetResponseResolver());
  DomainHelper::SetDomain(environment);
  applicationFolder = engine::Paths::PersistentDataPath();
  if (geoLookupUrl.empty()) {
    // The same rule as every host setting: HTTPS only (plain http on loopback).
    geoLookupUrl = kDefaultGeoUrl;
    std::string v = engine::Settings::GetString("vesk_geo_url");
    if (DomainHelper::IsAcceptedUrl(v))
      geoLookupUrl = v;
    else if (!v.empty())
      engine::Log::Warning("Vesk geo look-up URL refused: not an HTTPS URL");
  }
}

void VeskClient::Start() {
  VeskTaskQuestDuration::GetInstance().OnLoadGame();
  VeskLevelDuration::GetInstance().OnLoadGame();
  backgroundTaskRuner = std::make_unique<ScheduledTaskRunnerService>(backgroundInterval);
  backgroundTaskRuner->StartAsync(this, [this](std::function<void()> done) { DoWorkBackgroundAsync(std::move(done)); });
}

void VeskClient::OnApplicationPause(bool paused) {
  if (paused) SaveEventQueueToFileSync();
  VeskLevelDuration::GetInstance().OnPauseChanged(paused);
  VeskTaskQuestDuration::GetInstance().OnPauseChanged(paused);
}

void VeskClient::OnApplicationQuit() {
  VeskLevelDuration::GetInstance().OnQuit();
  VeskTaskQuestDuration::GetInstance().OnQuit();
  if (backgroundTaskRuner) backgroundTaskRuner->RequestStop();
}

// --- event delivery ---

struct VeskClient::Drain {
  std::vector<std::vector<EventItem>> pages;
  size_t next = 0;
  bool onlySaveFile = false;
  bool sendSuccess = false;
  std::function<void(bool)> done;
};

namespace {
// Pages of `size` in queue order (ceiling of count / size).
std::vector<std::vector<EventItem>> Paginate(std::vector<EventItem> batch, int size) {
  if (size < 1) size = 1;
  std::vector<std::vector<EventItem>> pages;
  for (size_t i = 0; i < batch.size(); i += static_cast<size_t>(size)) {
    size_t end = std::min(batch.size(), i + static_cast<size_t>(size));
    pages.emplace_back(std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(i)),
                       std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(end)));
  }
  return pages;
}
}  // namespace

void VeskClient::DoWorkBackgroundAsync(std::function<void()> done) {
  SendOrSaveEventQueueToFile(false, [this, done](bool ok) {
    if (!ok) {
      if (backgroundTaskRuner) backgroundTaskRuner->SetDelayMiliseconds(backgroundIntervalMax);
      done();
      return;
    }
    if (backgroundTaskRuner) backgroundTaskRuner->SetDelayMiliseconds(backgroundInterval);
    engine::Ref<VeskClient> self = this;
    ReadFileService::ReadFiles(
        applicationFolder,
        [self](const std::vector<EventItem>& batch, std::function<void(bool)> sent) {
          if (auto* c = self.Get()) c->SendEventBatchBackgroundThread(batch, std::move(sent));
          else sent(false);
        },
        fileLimitDay,
        [self, done] {
          auto* c = self.Get();
          if (!c) return done();
          ReadLoginService::ReadFile(
              c->applicationFolder,
              [self](const LoginInfo& info, std::function<void(bool)> sent) {
                if (auto* c2 = self.Get()) c2->SendLoginBackGround(info, std::move(sent));
                else sent(false);
              },
              [done](bool) { done(); });
        });
  });
}

void VeskClient::SendOrSaveEventQueueToFile(bool onlySaveFile, std::function<void(bool)> done) {
  int queueCount = requestQueue.Count();
  if (queueCount < 1) return done(true);
  std::vector<EventItem> batch;
  for (int i = 0; i < queueCount; ++i)
    if (auto e = requestQueue.TryDequeue()) batch.push_back(std::move(*e));
  if (batch.empty()) return done(false);
  auto drain = std::make_shared<Drain>();
  drain->pages = Paginate(std::move(batch), Constants::LogBatchSize());
  drain->onlySaveFile = onlySaveFile;
  drain->done = std::move(done);
  SendPages(drain);
}

void VeskClient::SendPages(std::shared_ptr<Drain> drain) {
  engine::Ref<VeskClient> self = this;
  auto save = [self, drain](const std::vector<EventItem>& page) {
    auto* c = self.Get();
    std::string folder = c ? c->applicationFolder : "";
    WriteFileService::WriteFile(folder, page, [self, drain, page](bool written) {
      if (!written)
        if (auto* c2 = self.Get())
          for (const auto& e : page) c2->AddLogRequestToQueue(e);
      if (auto* c3 = self.Get()) c3->SendPages(drain);
    });
  };
  while (drain->next < drain->pages.size()) {
    const auto& page = drain->pages[drain->next++];
    if (drain->onlySaveFile) {
      save(page);
      return;
    }
    SendEventBatchBackgroundThread(page, [drain, page, save, self](bool result) {
      if (result) {
        drain->sendSuccess = true;
        if (auto* c = self.Get()) c->SendPages(drain);
        return;
      }
      drain->onlySaveFile = true;
      save(page);
    });
    return;
  }
  if (drain->done) {
    auto done = std::move(drain->done);
    drain->done = nullptr;
    done(drain->sendSuccess);
  }
}

void VeskClient::SendEventBatchBackgroundThread(const std::vector<EventItem>& batch, std::function<void(bool)> done) {
  if (batch.empty() || !engine::Web::Of(GetWorld()).IsReachable() || !IsLoggedIn()) {
    if (done) done(false);
    return;
  }
  RequestInfo request(DomainHelper::GetLogEventUrl(), "POST");
  GetRequestResolver().Resolve(request, batch);
  SendRequestAsync(std::move(request), nullptr, true, std::move(done));
}

void VeskClient::SaveEventQueueToFileSync() {
  try {
    int count = requestQueue.Count();
    if (count <= 0) return;
    std::vector<EventItem> batch;
    for (int i = 0; i < count; ++i)
      if (auto e = requestQueue.TryDequeue()) batch.push_back(std::move(*e));
    for (auto& page : Paginate(std::move(batch), Constants::LogBatchSize()))
      if (!WriteFileService::WriteFileSync(applicationFolder, page))
        for (auto& e : page) AddLogRequestToQueue(std::move(e));
  } catch (...) {
  }
}

void VeskClient::FixedUpdate() {
  float dt = static_cast<float>(GetWorld().fixedDeltaTime());
  timeSendScore += dt;
  if (Constants::DelaySendTimePlay() > 0) {
    timePlay += dt;
    if (timePlay >= static_cast<float>(Constants::DelaySendTimePlay())) {
      VeskAnalytics::TimePlayRealTimeLog(timePlay);
      timePlay = 0;
    }
  }
}

void VeskClient::OnDestroy() {
  if (instance_.Get() == this) instance_.Reset();
}

engine::Routine VeskClient::SecondsCounter() {
  // Ticks on whole seconds from the start, so frame lengths do not add up as drift.
  double next = GetWorld().unscaledTime() + 1.0;
  for (;;) {
    co_await engine::WaitForSecondsRealtime(next - GetWorld().unscaledTime());
    ++TimeCount;
    next += 1.0;
  }
}

// --- setters and getters ---

void VeskClient::SetUserClassify(const std::string& value) {
  if (!userClassify.empty()) {
    LogError("UserClassify is set only once");
    return;
  }
  userClassify = value;
}

void VeskClient::SetInstallChannel(const std::string& channel) {
  if (channel.empty()) return;
  installChannel_ = channel;
  engine::Prefs::SetString("vesk_install_channel", channel);
  if (IsLoggedIn()) VeskUser::UpdateInstallChannel(channel, userClassify, nullptr);
}

std::string VeskClient::GetInstallChannel() {
  if (installChannel_.empty()) installChannel_ = engine::Prefs::GetString("vesk_install_channel", "");
  return installChannel_;
}

void VeskClient::SetEnvironment(Environment env) {
  environment = env;
  DomainHelper::SetDomain(env);
}

LoginInfo& VeskClient::GetLoginInfo() {
  if (!loginInfo) loginInfo = MakeLoginInfo(appId);
  loginInfo->userClassify = userClassify;
  return *loginInfo;
}

std::string VeskClient::GetVeskId() const {
  if (!veskId.empty()) return veskId;
  if (GetAdjustIdFunc) {
    try {
      return GetAdjustIdFunc();
    } catch (...) {
      return "";
    }
  }
  return "";
}

int64_t VeskClient::GetServerUtcTicks() const {
  return UnixSecondsToTicks(engine::Wall::UnixNow() + DiffSecondWithServer);
}

// --- pipeline ---

VeskClient::CancelGuard::~CancelGuard() {
  if (id && !reply->done && engine::World::HasCurrent() && world && !world->TearingDown()) {
    if (auto* web = world->FindService<engine::Web>()) web->Cancel(id);
  }
}

void VeskClient::LogRequestInfo(const RequestInfo& requestInfo, int64_t responseCode) {
  if (!logRuntime) return;
  Log(requestInfo.GetApiUrl() + ": " + std::to_string(responseCode) + " send " +
      std::to_string(requestInfo.bodyRaw().size()) + " bytes \n" + requestInfo.GetDataString());
}

void VeskClient::InvokeErrorCallback(const RequestInfo& requestInfo, int64_t statusCode, const std::string& error,
                                     const VeskErrorCallback& errorCallback) {
  if (OnApiError.HasHandlers()) OnApiError.Invoke(requestInfo.GetApiUrl(), statusCode, error);
  if (errorCallback) errorCallback(statusCode, error);
}

void VeskClient::ReportException(const RequestInfo& requestInfo, const std::exception& e,
                                 const VeskErrorCallback& errorCallback) {
  try {
    InvokeErrorCallback(requestInfo, 500, e.what(), errorCallback);
  } catch (const std::exception& again) {
    LogError(std::string("error callback failed: ") + again.what());
  }
  if (logRuntime) LogException(e);
}

void VeskClient::HandleFailedReply(RequestInfo& requestInfo, const engine::WebResponse& r,
                                   VeskErrorCallback& errorCallback) {
  std::optional<ErrorMessage> record;
  try {
    if (!r.body.empty()) record = VeskSerializer::Deserialize<ErrorMessage>(r.body, GetResolver());
  } catch (...) {
    record.reset();
  }
  const int64_t status = r.status;
  const std::string transportError =
      "HTTP/1.1 " + std::to_string(status) + (r.reason.empty() ? "" : " " + r.reason);
  if (status == 401) {
    struct Relogin {
      VeskClient* self;
      ~Relogin() {
        // The rejected token goes even when a callback throws.
        self->veskToken_.clear();
        self->Login();
      }
    } relogin{this};
    InvokeErrorCallback(requestInfo, 401, "Unauthorized", errorCallback);
    return;
  }
  if (status == 600) {
    veskToken_.clear();
    std::string message = record ? record->Message : "";
    OnMaintain.Invoke(message);
    InvokeErrorCallback(requestInfo, 600, message, errorCallback);
    return;
  }
  try {
    if (record) {
      InvokeErrorCallback(requestInfo, status, record->Message, errorCallback);
      LogError(record->Message);
    } else {
      InvokeErrorCallback(requestInfo, status, transportError, errorCallback);
      LogError(transportError);
    }
  } catch (const std::exception& e) {
    InvokeErrorCallback(requestInfo, status, e.what(), errorCallback);
    LogError(transportError);
  }
}

// --- configuration ---

void VeskClient::GetConfig(std::function<void(const ConfigResponse&)> onSuccess, const std::string& deviceId) {
  loginInfo = MakeLoginInfo(appId);
  if (!deviceId.empty()) loginInfo->deviceId = deviceId;
  std::string url = DomainHelper::GetConfigUrl() + "?appId=" + VeskUrl::Escape(loginInfo->appId) +
                    "&deviceId=" + VeskUrl::Escape(loginInfo->deviceId) + "&platform=" + std::to_string(loginInfo->os);
  auto fallback = [this, onSuccess](bool withEmptyData) {
    ConfigResponse fb;
    if (withEmptyData) fb.data = std::string();
    SetEnvironment(Environment::Production);
    OnGetConfig.Invoke(fb.Clone());
    if (onSuccess) onSuccess(fb);
  };
  if (!engine::Web::Of(GetWorld()).IsReachable()) {
    fallback(false);
    return;
  }
  RequestInfo request(url, "GET");
  Send<std::string>(
      std::move(request),
      [this, onSuccess, fallback](const std::optional<std::string>& text) {
        try {
          ConfigResponse reply = ConfigResponse::FromJson(text.value_or(""));
          SetEnvironment(reply.environment);
          enableLogError = reply.enableLogError;
          if (reply.domains) DomainHelper::SetDomain(*reply.domains);
          OnGetConfig.Invoke(reply.Clone());
          if (onSuccess) onSuccess(reply);
        } catch (const std::exception& e) {
          LogError(std::string("GetConfig Error2: ") + e.what());
          fallback(true);
        }
      },
      [fallback](int64_t, const std::string&) { fallback(false); }, false);
}

// --- session ---

void VeskClient::Init() {
  sdkVersion.veskSdk = GetVeskSDKVersion();
  Init(GetLoginInfo());
}

void VeskClient::Init(const std::string& deviceId) {
  loginInfo = MakeLoginInfo(appId);
  loginInfo->deviceId = deviceId;
  Init();
}

void VeskClient::Init(LoginInfo info) {
  Log("Vesk Environment: " + EnvironmentName(environment));
  info.installChannel = GetInstallChannel();
  loginInfo = std::move(info);
  DomainHelper::SetDomain(environment);
  veskToken_.clear();
  retryCount = loginRetry > 0 ? loginRetry : INT32_MAX;
  Login();
  ++watchers_;
  StartRoutine(IETryRelogin());
}

void VeskClient::LoginLater() {
  Invoke([this] { Login(); }, static_cast<float>(kLoginRetryDelay), true);
}

void VeskClient::Login() {
  if (!loginInfo) return;
  std::string trimmed = loginInfo->appId;
  trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
  trimmed.erase(trimmed.find_last_not_of(" \t\r\n") + 1);
  loginInfo->appId = trimmed;
  if (!loginInfo->IsValid()) return;
  if (retryCount <= 0) return;
  --retryCount;
  loginInfo->countryCode = engine::Prefs::GetString("CountryCode", "");
  if (loginInfo->countryCode.empty()) {
    GetCountryCode([this](const std::string& code) {
      if (loginInfo) loginInfo->countryCode = code;
      engine::Prefs::SetString("CountryCode", code);
      engine::Prefs::Save();
      SendLogin();
    });
    return;
  }
  SendLogin();
}

void VeskClient::SendLogin() {
  if (!loginInfo) return;
  RequestInfo request(DomainHelper::GetLoginUrl(), "POST");
  GetRequestResolver().Resolve(request, *loginInfo);
  Send<LoginResponse>(
      std::move(request), [this](const std::optional<LoginResponse>& r) { ProcessLoginInfo(r); },
      [this](int64_t code, const std::string& message) { OnLoginFailed(code, message); }, false);
}

void VeskClient::OnLoginFailed(int64_t code, const std::string& message) {
  if (loginInfo) SaveLoginService::WriteFileSync(applicationFolder, *loginInfo);
  if (logRuntime) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(code));
    LogError("Fail to login: " + std::string(buf) + " " + message);
  }
  LoginLater();
}

void VeskClient::ProcessLoginInfo(const std::optional<LoginResponse>& reply) {
  try {
    if (!reply) throw std::runtime_error("no login reply");
    if (reply->accessToken.empty()) {
      LoginLater();
      return;
    }
    veskToken_ = RemoveSpaces(reply->accessToken);
    DiffSecondWithServer = TicksToUnixSeconds(reply->utcTime) - engine::Wall::UnixNow();
    UserId = reply->userId;
    shouldRelogin = false;
    isTest = reply->isTest;
    IsAllowTracking = reply->allowTracking;
    IsNewUser = reply->isNew;
    if (reply->createdAt > 0) {
      if (reply->createdAt > kMaxTicks) throw std::out_of_range("createdAt is out of range");
      installDate = TicksToUnixSeconds(reply->createdAt);
    }
    if (reply->logBatchSize > 0) Constants::SetLogBatchSize(reply->logBatchSize);
    if (reply->delayTimeSendScore > 0) Constants::SetDelayTimeSendScore(reply->delayTimeSendScore);
    if (reply->delaySendTimePlay > 0) Constants::SetDelaySendTimePlay(reply->delaySendTimePlay);
    try {
      OnLoginSuccess.Invoke();
    } catch (...) {
    }
    if (isTest) VeskTester::SendAppInfo();
    VeskApp::SetSDKVersion(sdkVersion, nullptr, nullptr);
  } catch (const std::exception& e) {
    LoginLater();
    if (logRuntime) LogException(e);
  }
}

engine::Routine VeskClient::IETryRelogin() {
  for (;;) {
    if (!loginInfo || !loginInfo->IsValid()) co_return;
    if (!shouldRelogin) {
      co_await engine::WaitForSecondsRealtime(0.1);
      continue;
    }
    RequestInfo request(DomainHelper::GetLoginUrl(), "POST");
    GetRequestResolver().Resolve(request, *loginInfo);
    co_await SendRequest<LoginResponse>(
        std::move(request), [this](const std::optional<LoginResponse>& r) { ProcessLoginInfo(r); },
        [](int64_t, const std::string&) {}, false);
    co_await engine::WaitForSecondsRealtime(0.1);
  }
}

void VeskClient::GetCountryCode(std::function<void(const std::string&)> callback) {
  StartRoutine(CountryLookup(std::move(callback)));
}

engine::Routine VeskClient::CountryLookup(std::function<void(const std::string&)> callback) {
  if (!DomainHelper::IsAcceptedUrl(geoLookupUrl)) {
    LogError("GetCountryCode Error: the geo look-up URL is not an HTTPS URL");
    if (callback) callback("");
    co_return;
  }
  engine::WebRequest get;
  get.method = "GET";
  get.url = geoLookupUrl;
  get.timeoutSeconds = requestTimeOut;
  std::shared_ptr<Reply> reply = std::make_shared<Reply>();
  CancelGuard guard(reply, &GetWorld());
  guard.id = engine::Web::Of(GetWorld()).Send(std::move(get), [reply](const engine::WebResponse& r) {
    reply->response = r;
    reply->done = true;
  });
  // A plain pointer in the awaited predicate: g++ 12 may destroy that temporary twice.
  Reply* pending = reply.get();
  co_await engine::WaitUntil([pending] { return pending->done; });
  const auto& r = reply->response;
  std::string code;
  if (r.transportOk && r.status < 400) {
    auto geo = engine::JsonUtility::FromJson<GeoInfo>(r.body);
    if (geo) code = geo->country;
  } else {
    LogError("GetCountryCode Error: " + (r.transportOk ? "HTTP/1.1 " + std::to_string(r.status) : r.error));
  }
  if (callback) callback(code);
}

// --- asynchronous sender ---

void VeskClient::SendRequestAsync(RequestInfo requestInfo, std::function<void()> errorCallback, bool forceLogin,
                                  std::function<void(bool)> done) {
  auto finish = [done](bool ok) {
    if (done) done(ok);
  };
  auto& web = engine::Web::Of(GetWorld());
  if (!web.IsReachable() || (forceLogin && !IsLoggedIn())) {
    if (errorCallback) errorCallback();
    finish(false);
    return;
  }
  try {
    requestInfo.SetTimeout(requestTimeOut);
    engine::Ref<VeskClient> self = this;
    auto info = std::make_shared<RequestInfo>(std::move(requestInfo));
    engine::WebRequest message = info->ToHttpRequestMessage(veskToken_);
    web.Send(std::move(message), [self, info, errorCallback, finish](const engine::WebResponse& r) {
      VeskClient* c = self.Get();
      if (!c) {
        finish(false);
        return;
      }
      try {
        c->LogRequestInfo(*info, r.transportOk ? r.status : 0);
        if (r.transportOk && r.status >= 200 && r.status <= 299) {
          if (info->callback()) info->callback()(r.body);
          finish(true);
          return;
        }
        if (r.transportOk && r.status == 401) {
          double now = engine::Wall::UnixNow() + static_cast<double>(engine::Wall::LocalOffset());
          if (now - c->loginTimestamp > 5.0) {
            c->loginTimestamp = now;
            c->shouldRelogin = true;
          }
        } else {
          c->LogError(r.transportOk ? r.reason : r.error);
        }
        if (errorCallback) errorCallback();
        finish(false);
      } catch (const std::exception& e) {
        c->LogRequestInfo(*info, 0);
        if (errorCallback) errorCallback();
        if (c->logRuntime) c->LogException(e);
        finish(false);
      }
    });
  } catch (const std::exception& e) {
    if (errorCallback) errorCallback();
    if (logRuntime) LogException(e);
    finish(false);
  }
}

void VeskClient::SendLoginBackGround(const LoginInfo& loginData, std::function<void(bool)> done) {
  RequestInfo request(DomainHelper::GetLoginUrl(), "POST");
  GetRequestResolver().Resolve(request, loginData);
  SendRequestAsync(std::move(request), nullptr, false, std::move(done));
}
