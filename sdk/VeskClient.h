#pragma once
#include <climits>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "engine/web/Web.h"
#include "sdk/Constants.h"
#include "sdk/DomainHelper.h"
#include "sdk/RequestInfo.h"
#include "sdk/ScheduledTaskRunnerService.h"
#include "sdk/SDKVersion.h"
#include "sdk/AppInfo.h"
#include "sdk/VeskEvent.h"
#include "sdk/VeskMultipartForm.h"
#include "sdk/VeskEventQueue.h"
#include "sdk/VeskRecords.h"
#include "sdk/VeskSerializer.h"
#include "sdk/VeskTypes.h"

using VeskErrorCallback = std::function<void(int64_t, const std::string&)>;

// The SDK's central component: settings, session, login record, tunables and the
// frame-stepped request pipeline. VeskCore is its one concrete form.
class VeskClient : public engine::Component {
 public:
  ~VeskClient() override;

  // --- values (set by the start-up glue, the login and the configuration reply) ---
  std::unique_ptr<ResponseResolver> responseResolver;
  std::string appId;
  int32_t loginRetry = INT32_MAX;
  bool logRuntime = false;
  int32_t requestTimeOut = 2;
  int32_t backgroundInterval = 5000;
  int32_t backgroundIntervalMax = 10000;
  int32_t fileLimitDay = 15;
  Environment environment = Environment::Production;
  std::optional<LoginInfo> loginInfo;
  std::string userClassify;
  int32_t retryCount = 0;
  bool shouldRelogin = false;
  double loginTimestamp = 0;  // local wall-clock seconds; construction time minus one day
  RequestContentType requestContentType = RequestContentType::Json;
  double DiffSecondWithServer = 0;
  float timeSendScore = 0;
  float timePlay = 0;
  bool isTest = false;
  bool IsAllowTracking = false;
  bool IsNewUser = false;
  std::string UserId;
  bool enableLogError = false;
  // The attribution library's device-id queries: a direct one and one that answers later.
  std::function<std::string()> GetAdjustIdFunc;
  std::function<void(std::function<void(const std::string&)>)> GetAdjustIdFunc2;
  int32_t retryAdjustNum = 5, retryAdjustCount = 0, adjustInvokeTime = 30;
  AppInfo appInfo;
  SDKVersion sdkVersion;
  std::string veskId;
  std::string applicationFolder;
  bool isEventMainThreadSending = false;
  std::optional<double> installDate;  // Unix seconds (UTC)
  int32_t TimeCount = 0;
  VeskEventQueue requestQueue;

  // Queues an analytics event for the delivery runner.
  void AddLogRequestToQueue(EventItem item) { requestQueue.Enqueue(std::move(item)); }

  // --- events ---
  static inline VeskEvent<> OnLoginSuccess;
  static inline VeskEvent<const std::string&> OnMaintain;
  static inline VeskEvent<const std::string&, int64_t, const std::string&> OnApiError;
  static inline VeskEvent<const ConfigResponse&> OnGetConfig;
  static void ClearEventHandlers();

  // The live component or null; never creates one.
  static VeskClient* GetInstance() { return instance_.Get(); }

  // --- setters ---
  void SetAppId(const std::string& v) { appId = v; }
  void SetLogRuntime(bool v) { logRuntime = v; }
  void SetRequestTimeOut(int seconds) { requestTimeOut = seconds; }
  void SetBackgroundInterval(int ms) { backgroundInterval = ms; }
  void SetBackgroundIntervalMax(int ms) { backgroundIntervalMax = ms; }
  void SetRequestContentType(RequestContentType t) { requestContentType = t; }
  void SetUserClassify(const std::string& userClassify);
  void SetInstallChannel(const std::string& installChannel);
  void SetEnvironment(Environment environment);
  void SetFirebaseInfo(const std::string& versionSdk) { sdkVersion.firebaseSdk = versionSdk; }
  void SetAdjustInfo(const AdjustInfo& info);
  void SetIronSourceInfo(const IronSourceInfo& info);
  void SetMAXInfo(const MAXInfo& info);
  void SetAdmobInfo(const AdmobInfo& info, const std::string& versionSdk = "");
  void SetFacebookInfo(const FacebookInfo& info, const std::string& versionSdk);

  // --- getters ---
  const std::string& GetAppId() const { return appId; }
  const std::string& GetAccessToken() const { return veskToken_; }
  Environment GetEnvironment() const { return environment; }
  const std::string& GetApplicationFolder() const { return applicationFolder; }
  RequestContentType GetRequestContentType() const { return requestContentType; }
  ResponseResolver& GetResolver() { return *responseResolver; }
  bool AllowLogRuntime() const { return logRuntime; }
  bool IsLoggedIn() const { return !veskToken_.empty(); }
  std::string GetInstallChannel();
  std::optional<double> GetInstallDate() const { return installDate; }
  LoginInfo& GetLoginInfo();
  static std::string GetVeskSDKVersion() { return kVeskSdkVersion; }
  std::string GetVeskId() const;
  // Device UTC clock plus the server offset, in ticks.
  int64_t GetServerUtcTicks() const;
  int64_t GetServerUtcTime() const { return GetServerUtcTicks(); }

  // --- score throttle (shared by the ranking services) ---
  bool IsAllowSendScore() const { return timeSendScore >= static_cast<float>(Constants::DelayTimeSendScore()); }
  void ResetTimeSendScore() { timeSendScore = 0; }
  // A score post that met a closed window waits here (the latest one per service) and goes
  // out once the window opens.
  void ParkScore(const std::string& service, std::function<void()> send);

  // --- session time and in-app pauses ---
  void OnInAppPause();
  void OnApplicationResume();
  int GetTotalTimePlay();
  void OnPause();
  void OnResume();
  // Sends the tester report when the session is marked as tester.
  void SendAppInfo();
  // --- attribution id (stored on the backend as the user property "veskid") ---
  // Each setter stores its function and schedules an attempt in adjustInvokeTime seconds.
  void SetFunctionGetAdjustId(std::function<std::string()> getAdjustIdFunc);
  void SetFunctionGetAdjustId(std::function<void(std::function<void(const std::string&)>)> getAdjustId2Func);
  // The direct query's answer; empty when it is unset or throws.
  std::string GetAdjustId();
  // One attempt; an id not yet known counts a retry and schedules the next attempt.
  void InvokeGetAdjustId();
  // Counts a loaded scene ("scene_active").
  void OnSceneLoaded(const std::string& sceneName);
  void ActiveSceneChanged(const std::string& nextSceneName) { OnSceneLoaded(nextSceneName); }

  // --- logging (never given a token) ---
  virtual void Log(const std::string& m) { engine::Log::Info(m); }
  virtual void LogError(const std::string& m) { engine::Log::Error(m); }
  virtual void LogWarning(const std::string& m) { engine::Log::Warning(m); }
  virtual void LogException(const std::exception& e) { engine::Log::Error(std::string("exception: ") + e.what()); }
  virtual void LogRequestInfo(const RequestInfo& requestInfo, int64_t responseCode);

  // --- configuration and session ---
  virtual void GetConfig(std::function<void(const ConfigResponse&)> onSuccess, const std::string& deviceId = "");
  virtual void Init();
  virtual void Init(const std::string& deviceId);
  void Init(LoginInfo info);
  void Login();
  void ProcessLoginInfo(const std::optional<LoginResponse>& reply);
  void GetCountryCode(std::function<void(const std::string&)> callback);

  // --- event delivery ---
  std::unique_ptr<ScheduledTaskRunnerService> backgroundTaskRuner;
  // One runner pass: send the queue in pages (spilling what fails); after a good pass replay the
  // spill files and the stored logins. `done` ends the pass.
  void DoWorkBackgroundAsync(std::function<void()> done);
  // `done` gets true when a page was sent or the queue was empty.
  void SendOrSaveEventQueueToFile(bool onlySaveFile, std::function<void(bool)> done);
  // `done` gets true when the server accepted the page.
  void SendEventBatchBackgroundThread(const std::vector<EventItem>& batch, std::function<void(bool)> done);
  // The pause-time save: every queued page into its own spill file, before returning.
  void SaveEventQueueToFileSync();

  // --- the asynchronous sender (delivery runner, stored logins) ---
  // One request outside the frame-stepped pipeline; `done` gets true for a 2xx status.
  void SendRequestAsync(RequestInfo requestInfo, std::function<void()> errorCallback, bool forceLogin,
                        std::function<void(bool)> done);
  // Posts a stored login record; the reply's content is not read.
  void SendLoginBackGround(const LoginInfo& loginData, std::function<void(bool)> done);

  // --- the frame-stepped pipeline ---
  template <class T>
  using SuccessCallback = std::function<void(const std::optional<T>&)>;
  // Starts one request on this component; the outcome ends in exactly one callback.
  template <class T>
  void Send(RequestInfo requestInfo, SuccessCallback<T> onSuccess, VeskErrorCallback onError, bool forceAuthen = true) {
    StartRoutine(SendRequest<T>(std::move(requestInfo), std::move(onSuccess), std::move(onError), forceAuthen));
  }
  template <class T>
  engine::Routine SendRequest(RequestInfo requestInfo, SuccessCallback<T> successCallback,
                              VeskErrorCallback errorCallback, bool forceAuthen = true);
  void InvokeErrorCallback(const RequestInfo& requestInfo, int64_t statusCode, const std::string& error,
                           const VeskErrorCallback& errorCallback);

  virtual IVeskRequestResolver& GetRequestResolver() = 0;
  virtual IVeskResponseResolver& GetResponseResolver() = 0;

  // Address of the country lookup (a public GET answering {"country": ...}).
  static inline std::string geoLookupUrl;
  // Number of re-login watchers started (one per run).
  int WatcherCount() const { return watchers_; }
  // A login attempt is in flight or scheduled.
  bool LoginPending() const { return loginInFlight_ || loginScheduled_; }
  // The time-out of every request, in seconds: requestTimeOut kept within 1..60.
  int EffectiveTimeOut() const;
  // The asynchronous sender's time-out (batches may be larger than the frame pipeline's bodies).
  int AsyncTimeOut() const;

  // The multipart twin of SendRequest.
  template <class T>
  void SendMultiPartFormData(const VeskMultipartForm& form, RequestInfo requestInfo, bool forceAuthen,
                             SuccessCallback<T> onSuccess, VeskErrorCallback onError) {
    StartRoutine(SendMultiPart<T>(form, std::move(requestInfo), forceAuthen, std::move(onSuccess), std::move(onError)));
  }
  template <class T>
  engine::Routine SendMultiPart(VeskMultipartForm form, RequestInfo requestInfo, bool forceAuthen,
                                SuccessCallback<T> successCallback, VeskErrorCallback errorCallback);

 protected:
  VeskClient();
  virtual LoginInfo MakeLoginInfo(const std::string& appId) = 0;  // GetLoginInfo(appId)
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  struct Reply {
    bool done = false;
    engine::WebResponse response;
  };
  // Cancels the transfer when the routine ends before the reply.
  struct CancelGuard {
    CancelGuard(std::shared_ptr<Reply> r, engine::World* w) : reply(std::move(r)), world(w) {}
    CancelGuard(const CancelGuard&) = delete;
    CancelGuard& operator=(const CancelGuard&) = delete;
    ~CancelGuard();
    std::shared_ptr<Reply> reply;
    int id = 0;
    engine::World* world = nullptr;
  };
  template <class T>
  void HandleReply(RequestInfo& requestInfo, const engine::WebResponse& r, SuccessCallback<T>& successCallback,
                   VeskErrorCallback& errorCallback, const std::string& sentToken);
  // The 500 report of an exception out of the reply handling.
  void ReportException(const RequestInfo& requestInfo, const std::exception& e, const VeskErrorCallback& errorCallback);
  void HandleFailedReply(RequestInfo& requestInfo, const engine::WebResponse& r, VeskErrorCallback& errorCallback,
                         const std::string& sentToken);
  // A 401 or 600 drops the session only when it still holds the token the request carried.
  bool DropTokenIfSent(const std::string& sentToken);
  struct Drain;
  void SendPages(std::shared_ptr<Drain> drain);
  void SendPagesStep(std::shared_ptr<Drain> drain);
  void FinishDrain(const std::shared_ptr<Drain>& drain);
  void SessionTimeLog();
  void SendLogin();
  void OnLoginFailed(int64_t code, const std::string& message);
  void LoginLater();
  engine::Routine IETryRelogin();
  engine::Routine CountryLookup(std::function<void(const std::string&)> callback);
  engine::Routine SecondsCounter();

  static inline engine::Ref<VeskClient> instance_;
  std::string veskToken_;
  std::string installChannel_;
  int watchers_ = 0;
  bool initDone_ = false;
  bool loginInFlight_ = false;
  bool loginScheduled_ = false;
  std::map<std::string, std::function<void()>> parkedScores_;

  friend class VeskClientTestAccess;
};

template <class T>
engine::Routine VeskClient::SendRequest(RequestInfo requestInfo, SuccessCallback<T> successCallback,
                                        VeskErrorCallback errorCallback, bool forceAuthen) {
  engine::Web& web = engine::Web::Of(GetWorld());
  if (!web.IsReachable()) {
    InvokeErrorCallback(requestInfo, 504, "Network is not available", errorCallback);
    co_return;
  }
  if (forceAuthen && !IsLoggedIn()) {
    InvokeErrorCallback(requestInfo, 403, "Vesk is not Init", errorCallback);
    co_return;
  }
  requestInfo.SetTimeout(EffectiveTimeOut());
  std::string sentToken = veskToken_;
  // (no aggregate initialisation inside coroutines: g++ 12 mishandles its temporaries)
  std::shared_ptr<Reply> reply = std::make_shared<Reply>();
  CancelGuard guard(reply, &GetWorld());
  guard.id = web.Send(requestInfo.ToFrameRequest(sentToken), [reply](const engine::WebResponse& r) {
    reply->response = r;
    reply->done = true;
  });
  // A plain pointer in the awaited predicate: g++ 12 may destroy that temporary twice.
  Reply* pending = reply.get();
  co_await engine::WaitUntil([pending] { return pending->done; });
  HandleReply<T>(requestInfo, reply->response, successCallback, errorCallback, sentToken);
}

template <class T>
void VeskClient::HandleReply(RequestInfo& requestInfo, const engine::WebResponse& r,
                             SuccessCallback<T>& successCallback, VeskErrorCallback& errorCallback,
                             const std::string& sentToken) {
  try {
    LogRequestInfo(requestInfo, r.transportOk ? r.status : 0);
    if (r.transportOk && r.status >= 200 && r.status <= 299) {
      if (!successCallback) return;
      auto decoded = VeskSerializer::Deserialize<T>(r.body, GetResolver());
      successCallback(decoded);
      return;
    }
    if (!r.transportOk) {
      InvokeErrorCallback(requestInfo, 502, "Connection Error", errorCallback);
      return;
    }
    HandleFailedReply(requestInfo, r, errorCallback, sentToken);
  } catch (const std::exception& e) {
    ReportException(requestInfo, e, errorCallback);
  }
}

template <class T>
engine::Routine VeskClient::SendMultiPart(VeskMultipartForm form, RequestInfo requestInfo, bool forceAuthen,
                                          SuccessCallback<T> successCallback, VeskErrorCallback errorCallback) {
  engine::Web& web = engine::Web::Of(GetWorld());
  if (!web.IsReachable()) {
    InvokeErrorCallback(requestInfo, 504, "Network is not available", errorCallback);
    co_return;
  }
  if (forceAuthen && !IsLoggedIn()) {
    InvokeErrorCallback(requestInfo, 403, "Not Logged", errorCallback);
    co_return;
  }
  requestInfo.SetTimeout(EffectiveTimeOut());
  std::string sentToken = veskToken_;
  std::shared_ptr<Reply> reply = std::make_shared<Reply>();
  CancelGuard guard(reply, &GetWorld());
  guard.id = web.Send(requestInfo.ToMultiPartRequest(form, sentToken), [reply](const engine::WebResponse& r) {
    reply->response = r;
    reply->done = true;
  });
  Reply* pending = reply.get();
  co_await engine::WaitUntil([pending] { return pending->done; });
  const engine::WebResponse& r = reply->response;
  try {
    LogRequestInfo(requestInfo, r.transportOk ? r.status : 0);
    if (r.transportOk && r.status >= 200 && r.status <= 299) {
      if (successCallback) successCallback(VeskSerializer::Deserialize<T>(r.body, GetResolver()));
      co_return;
    }
    if (r.transportOk && r.status == 401) {
      if (DropTokenIfSent(sentToken)) Login();
      co_return;
    }
    std::optional<ErrorMessage> record;
    if (r.transportOk && !r.body.empty()) record = VeskSerializer::Deserialize<ErrorMessage>(r.body, GetResolver());
    std::string text = record ? record->Message
                              : (r.transportOk ? "HTTP/1.1 " + std::to_string(r.status) : r.error);
    InvokeErrorCallback(requestInfo, r.transportOk ? r.status : 502, text, errorCallback);
    LogError(text);
  } catch (const std::exception& e) {
    ReportException(requestInfo, e, errorCallback);
  }
}
