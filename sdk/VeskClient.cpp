/*
 * Logs the player in, keeps the session token, delivers queued events and passes pause and quit to
 * the play-time trackers. A background pass empties the event queue page by page, then resends
 * spill files, then stored logins, each stage starting from the callback of the one before. Login
 * runs one attempt at a time, guarded by an in-flight and a scheduled flag, and retries on a
 * timer. A rejected token leads back to Login either directly or through shouldRelogin, which a
 * polling routine watches. Awake has to run before Start, because the background pass needs the
 * folder and domain set there.
 */
#include "sdk/VeskClient.h"

#include <algorithm>
#include <cctype>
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

// In seconds. The warning in OnLoginFailed spells out the same 10 s, so change both together.
constexpr double kLoginRetryDelay = 10.0;
constexpr const char* kDefaultGeoUrl = "https://geo.vesk.invalid/json";
// Upper bound for the createdAt check in ProcessLoginInfo, in the tick unit that
// TicksToUnixSeconds takes.
constexpr int64_t kMaxTicks = 3155378975999999999LL;  // 9999-12-31 23:59:59.9999999

// The token without any white space (a blank token is no token).
std::string RemoveSpaces(std::string s) {
  // The lambda takes unsigned char because std::isspace is undefined for negative values, which a
  // plain char can hold. remove_if only shifts the kept characters forward; erase cuts the tail,
  // so "ab c\n" becomes "abc".
  s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; }), s.end());
  return s;
}

}  // namespace

VeskClient::VeskClient() {
  // Starts one day in the past so that the first 401 passes the 5-second test in SendRequestAsync.
  // It uses local time because that test does too.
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
  // The scene callback stays in the world's list, so it goes through a Ref that reads as null once
  // the client is gone, not through a plain this.
  engine::Ref<VeskClient> self = this;
  GetWorld().sceneLoaded.push_back([self](engine::Scene& scene) {
    if (auto* c = self.Get()) c->OnSceneLoaded(scene.Name());
  });
  instance_ = this;
  responseResolver = std::make_unique<ResponseResolver>(&GetResponseResolver());
  DomainHelper::SetDomain(environment);
  applicationFolder = engine::Paths::PersistentDataPath();
  // A URL set before Awake wins over the setting. It is not checked here; CountryLookup checks
  // whichever URL is in place before using it.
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
  VeskTotalTimePlay::GetInstance().OnLoadGame();
  VeskTaskQuestDuration::GetInstance().OnLoadGame();
  VeskLevelDuration::GetInstance().OnLoadGame();
  VeskLevelMiniGameDuration::GetInstance().OnLoadGame();
  VeskSessionTime::GetInstance().OnLoadGame();
  DurationWatcher::GetInstance().OnLoadGame();
  SingleDurationWatcher::GetInstance().OnLoadGame();
  // Created after the trackers have loaded their state. DoWorkBackgroundAsync adjusts the delay:
  // backgroundInterval after a pass that delivered or had nothing queued, backgroundIntervalMax
  // after one that failed.
  backgroundTaskRuner = std::make_unique<ScheduledTaskRunnerService>(backgroundInterval);
  backgroundTaskRuner->StartAsync(this, [this](std::function<void()> done) { DoWorkBackgroundAsync(std::move(done)); });
}

// On a pause the session time is read and the queue saved before the trackers hear of it. On a
// return the trackers are told first, and only then does OnResume restart the session clock, so
// the restart is not followed by their pause handling.
void VeskClient::OnApplicationPause(bool paused) {
  if (paused) {
    SessionTimeLog();
    SaveEventQueueToFileSync();
  }
  VeskLevelDuration::GetInstance().OnPauseChanged(paused);
  VeskLevelMiniGameDuration::GetInstance().OnPauseChanged(paused);
  VeskTaskQuestDuration::GetInstance().OnPauseChanged(paused);
  VeskSessionTime::GetInstance().OnPauseChanged(paused);
  DurationWatcher::GetInstance().OnPauseChanged(paused);
  SingleDurationWatcher::GetInstance().OnPauseChanged(paused);
  VeskTotalTimePlay::GetInstance().OnPauseChanged(paused);
  if (!paused) OnResume();
}

// Unlike the pause path, the trackers close first and the session time is read after that. The
// queue is saved last, so events queued up to this point are included.
void VeskClient::OnApplicationQuit() {
  VeskLevelDuration::GetInstance().OnQuit();
  VeskLevelMiniGameDuration::GetInstance().OnQuit();
  VeskTaskQuestDuration::GetInstance().OnQuit();
  VeskSessionTime::GetInstance().OnQuit();
  DurationWatcher::GetInstance().OnQuit();
  VeskTotalTimePlay::GetInstance().OnQuit();
  SingleDurationWatcher::GetInstance().OnQuit();
  SessionTimeLog();
  // What is still queued goes to spill files now: the process ends after this hook.
  SaveEventQueueToFileSync();
  // The runner exists only after Start, and a quit may come earlier.
  if (backgroundTaskRuner) backgroundTaskRuner->RequestStop();
}

void VeskClient::OnPause() { SessionTimeLog(); }
void VeskClient::OnResume() { VeskSessionTime::Restart(); }

void VeskClient::OnInAppPause() {
  VeskTotalTimePlay::GetInstance().OnInAppPause();
  VeskSessionTime::GetInstance().OnInAppPause();
}

// The end of an announced in-app pause clears the mark of both trackers, so an announcement that
// met no application pause does not turn the next ordinary pause into in-app time.
void VeskClient::OnApplicationResume() {
  VeskTotalTimePlay::GetInstance().OnApplicationResume();
  VeskSessionTime::GetInstance().OnApplicationResume();
}

int VeskClient::GetTotalTimePlay() { return VeskTotalTimePlay::GetTotalTimePlay(); }

void VeskClient::SessionTimeLog() {
  int d = VeskSessionTime::GetDuration();
  // A duration of 0 returns before a request is built; 1 is the smallest value reported.
  if (d < 1) return;
  bool first = VeskSessionTime::IsFirstSessionTime();
  // The flag is True only for a new user whose first report has not yet been accepted. If the send
  // fails the mark stays unset, so the next report says True again.
  std::string url = DomainHelper::domainSessionTime + "/api/analytic/log/sessiontime?duration=" + std::to_string(d) +
                    "&isFirstSessionTime=" + ((IsNewUser && first) ? "True" : "False");
  // The first-session mark is made once the server took a report.
  Send<std::string>(
      RequestInfo(url, "GET"), [](const std::optional<std::string>&) { VeskSessionTime::MarkFirstSessionTimeSent(); },
      nullptr, true);
}

void VeskClient::OnSceneLoaded(const std::string& sceneName) {
  // A failure while logging the scene is swallowed, so that it cannot reach the engine code that
  // announces the load.
  try {
    VeskAnalytics::CounterLog({CounterItem(sceneName, 1)}, "scene_active");
  } catch (...) {
  }
}

// Registers the direct source of the id. The first try waits adjustInvokeTime, so the function is
// not called from inside this setter.
void VeskClient::SetFunctionGetAdjustId(std::function<std::string()> getAdjustIdFunc) {
  GetAdjustIdFunc = std::move(getAdjustIdFunc);
  Invoke([this] { InvokeGetAdjustId(); }, static_cast<float>(adjustInvokeTime));
}

// Registers the source that answers later through a callback. InvokeGetAdjustId asks it only when
// neither veskId nor the direct source gives an id.
void VeskClient::SetFunctionGetAdjustId(std::function<void(std::function<void(const std::string&)>)> getAdjustId2Func) {
  GetAdjustIdFunc2 = std::move(getAdjustId2Func);
  Invoke([this] { InvokeGetAdjustId(); }, static_cast<float>(adjustInvokeTime));
}

// A missing function and one that throws both read as an empty id, which InvokeGetAdjustId treats
// as not ready yet.
std::string VeskClient::GetAdjustId() {
  if (!GetAdjustIdFunc) return "";
  try {
    return GetAdjustIdFunc();
  } catch (...) {
    return "";
  }
}

void VeskClient::InvokeGetAdjustId() {
  // Without a session the property waits for the login and goes once it succeeds.
  auto sendId = [](const std::string& id) {
    VeskUser::SetUserProperties(std::vector<Property>{Property(PropertyPreset::veskid, id)});
  };
  // With retryAdjustNum at 3, counts 1 to 3 schedule another try and count 4 ends it: one first
  // try and three more. Both setters share the count.
  auto retry = [this] {
    ++retryAdjustCount;
    if (retryAdjustCount <= retryAdjustNum) Invoke([this] { InvokeGetAdjustId(); }, static_cast<float>(adjustInvokeTime));
  };
  std::string id = !veskId.empty() ? veskId : GetAdjustId();
  if (!id.empty()) {
    sendId(id);
    return;
  }
  if (GetAdjustIdFunc2) {
    engine::Ref<VeskClient> self = this;
    GetAdjustIdFunc2([self, sendId, retry](const std::string& received) {
      auto* c = self.Get();
      // Has to come before retry, which captures a plain this and would otherwise use a destroyed
      // client.
      if (!c) return;
      // Kept so that GetVeskId and later tries find it at once. An empty answer leaves veskId
      // empty, and the next try asks the sources again.
      c->veskId = received;
      if (!received.empty())
        sendId(received);
      else
        retry();
    });
    return;
  }
  retry();
}

// Fills two records: sdkVersion, which ProcessLoginInfo sends after each successful login, and
// appInfo, which goes out only for test accounts. Values set after a login wait in them.
void VeskClient::SetAdjustInfo(const AdjustInfo& info) {
  sdkVersion.adjustSdk = info.sdkVersion;
  appInfo.SetAdjustInfo(info);
}
void VeskClient::SetIronSourceInfo(const IronSourceInfo& info) {
  sdkVersion.ironSourceSdk = info.sdkVersion;
  appInfo.SetIronSourceInfo(info);
}
void VeskClient::SetMAXInfo(const MAXInfo& info) {
  sdkVersion.maxSdk = info.sdkVersion;
  appInfo.SetMAXInfo(info);
}
// The version is a separate argument here and in SetFacebookInfo, where the three setters above
// read it from the info record.
void VeskClient::SetAdmobInfo(const AdmobInfo& info, const std::string& versionSdk) {
  sdkVersion.admobSdk = versionSdk;
  appInfo.SetAdmobInfo(info);
}
void VeskClient::SetFacebookInfo(const FacebookInfo& info, const std::string& versionSdk) {
  sdkVersion.facebookSdk = versionSdk;
  appInfo.SetFacebookInfo(info);
}

// isTest comes from the login reply, so ProcessLoginInfo calls this only after storing that field.
void VeskClient::SendAppInfo() {
  if (isTest) VeskTester::SendAppInfo(appInfo);
}

// Holds one send per service: a newer score replaces the one still waiting, which is then not
// sent. FixedUpdate releases them one at a time.
void VeskClient::ParkScore(const std::string& service, std::function<void()> send) {
  parkedScores_[service] = std::move(send);
}

// Keeps a configured value within 1 to 60: 0 becomes 1 and 100 becomes 60.
int VeskClient::EffectiveTimeOut() const { return std::clamp(requestTimeOut, 1, 60); }
// Background sends get five times the normal limit, capped at 60: 3 gives 15, 10 gives 50, and 20
// gives 60 instead of 100.
int VeskClient::AsyncTimeOut() const { return std::clamp(EffectiveTimeOut() * 5, 5, 60); }

// --- event delivery ---

struct VeskClient::Drain {
  std::vector<std::vector<EventItem>> pages;
  // Index of the first page not yet handed over; lower pages are already written, sent, in flight
  // or back in the queue.
  size_t next = 0;
  // Starts as the caller's choice and turns true after the first failed send, so the remaining
  // pages go straight to files.
  bool onlySaveFile = false;
  // True once at least one page was accepted, even if a later one failed; this is what done
  // receives.
  bool sendSuccess = false;
  // True while SendPages is on the stack, which tells a reply that arrives inside the send call to
  // set again instead of recursing.
  bool running = false;
  bool again = false;
  // Emptied when it is called, which also marks the drain as finished for the loop in SendPages.
  std::function<void(bool)> done;
};

namespace {
// Pages of `size` in queue order (ceiling of count / size).
std::vector<std::vector<EventItem>> Paginate(std::vector<EventItem> batch, int size) {
  // The loop below steps by size, so a size of 0 would never advance.
  if (size < 1) size = 1;
  std::vector<std::vector<EventItem>> pages;
  // 25 events with a size of 10 give pages 0-9, 10-19 and 20-24. An empty batch gives no pages.
  for (size_t i = 0; i < batch.size(); i += static_cast<size_t>(size)) {
    size_t end = std::min(batch.size(), i + static_cast<size_t>(size));
    pages.emplace_back(std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(i)),
                       std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(end)));
  }
  return pages;
}
}  // namespace

void VeskClient::DoWorkBackgroundAsync(std::function<void()> done) {
  // `done` runs exactly once, whatever happens in the pass; an error ends the pass with the
  // long wait and the runner goes on.
  auto once = std::make_shared<std::function<void()>>(std::move(done));
  engine::Ref<VeskClient> self = this;
  auto finish = [once] {
    // The callback is moved out and the shared slot emptied before the call, so a second finish,
    // even from inside d, does nothing.
    if (!*once) return;
    auto d = std::move(*once);
    *once = nullptr;
    d();
  };
  auto fail = [self, finish](const std::string& what) {
    if (auto* c = self.Get()) {
      c->LogError("delivery pass failed: " + what);
      if (c->backgroundTaskRuner) c->backgroundTaskRuner->SetDelayMiliseconds(c->backgroundIntervalMax);
    }
    finish();
  };
  try {
    // Passing false asks for real sends; pages fall back to files only after one fails.
    SendOrSaveEventQueueToFile(false, [self, finish, fail](bool ok) {
      try {
        auto* c = self.Get();
        if (!c) return finish();
        // A failed queue send skips the stored files, which would go over the same connection. An
        // empty queue counts as success, so older files are still tried when nothing new is
        // waiting.
        if (!ok) {
          if (c->backgroundTaskRuner) c->backgroundTaskRuner->SetDelayMiliseconds(c->backgroundIntervalMax);
          return finish();
        }
        if (c->backgroundTaskRuner) c->backgroundTaskRuner->SetDelayMiliseconds(c->backgroundInterval);
        ReadFileService::ReadFiles(
            c->applicationFolder,
            [self](const std::vector<EventItem>& batch, std::function<void(bool)> sent) {
              // The reader gets an answer even when the client is gone, and false means the batch
              // was not sent.
              if (auto* c2 = self.Get()) c2->SendEventBatchBackgroundThread(batch, std::move(sent));
              else sent(false);
            },
            c->fileLimitDay,
            [self, finish, fail] {
              // This callback may run after the outer calls have returned, when their try blocks
              // no longer cover it, so each stage catches for itself.
              try {
                auto* c2 = self.Get();
                if (!c2) return finish();
                // Stored logins come last. Their result does not affect the delay; the pass simply
                // ends.
                ReadLoginService::ReadFile(
                    c2->applicationFolder,
                    [self](const LoginInfo& info, std::function<void(bool)> sent) {
                      if (auto* c3 = self.Get()) c3->SendLoginBackGround(info, std::move(sent));
                      else sent(false);
                    },
                    [finish](bool) { finish(); });
              } catch (const std::exception& e) {
                fail(e.what());
              }
            });
      } catch (const std::exception& e) {
        fail(e.what());
      }
    });
  } catch (const std::exception& e) {
    fail(e.what());
  } catch (...) {
    fail("unknown error");
  }
}

void VeskClient::SendOrSaveEventQueueToFile(bool onlySaveFile, std::function<void(bool)> done) {
  // The count is taken once, so events queued during the drain wait for the next pass and cannot
  // keep this one going forever.
  int queueCount = requestQueue.Count();
  if (queueCount < 1) return done(true);
  std::vector<EventItem> batch;
  for (int i = 0; i < queueCount; ++i)
    if (auto e = requestQueue.TryDequeue()) batch.push_back(std::move(*e));
  // Events were counted but none could be taken, so this is reported as a failed pass, unlike the
  // empty queue above.
  if (batch.empty()) return done(false);
  auto drain = std::make_shared<Drain>();
  drain->pages = Paginate(std::move(batch), Constants::LogBatchSize());
  drain->onlySaveFile = onlySaveFile;
  drain->done = std::move(done);
  SendPages(drain);
}

// Each page is written to a spill file before its send and the file is deleted once the server
// took the page, so a page in flight at a pause or a crash is never lost. A page that could
// be neither written nor sent goes back to the queue.
void VeskClient::SendPages(std::shared_ptr<Drain> drain) {
  // A send that completes at once resumes the loop here instead of nesting one call per page.
  if (drain->running) {
    drain->again = true;
    return;
  }
  drain->running = true;
  do {
    // Cleared before the step, so a true value afterwards can only mean that a reply came back
    // during this step.
    drain->again = false;
    SendPagesStep(drain);
  } while (drain->again && drain->done);
  drain->running = false;
}

void VeskClient::SendPagesStep(std::shared_ptr<Drain> drain) {
  try {
    while (drain->next < drain->pages.size()) {
      size_t index = drain->next;
      const auto& page = drain->pages[index];
      std::string path = WriteFileService::WritePage(applicationFolder, page);
      // Advanced before the send, so a reply that arrives inside the call resumes with the
      // following page and does not repeat this one.
      ++drain->next;
      if (drain->onlySaveFile) {
        if (path.empty())
          for (const auto& e : page) AddLogRequestToQueue(e);
        continue;
      }
      engine::Ref<VeskClient> self = this;
      // The callback holds the drain, which keeps the page alive, and reaches it by index.
      SendEventBatchBackgroundThread(page, [drain, index, path, self](bool result) {
        auto* c = self.Get();
        if (result) {
          drain->sendSuccess = true;
          if (!path.empty()) WriteFileService::DeletePage(path);
        } else {
          // One failure ends sending for this drain. With three pages, if page 0 is accepted and
          // page 1 fails, page 2 is only written to a file, and done still gets true because of
          // page 0.
          drain->onlySaveFile = true;
          if (path.empty() && c)
            for (const auto& e : drain->pages[index]) c->AddLogRequestToQueue(e);
        }
        if (c) c->SendPages(drain);
      });
      // Leaves the loop while the request is under way; the callback continues it through
      // SendPages.
      return;
    }
    FinishDrain(drain);
  } catch (const std::exception& e) {
    LogError(std::string("delivery pages failed: ") + e.what());
    // Pages not handed over yet go back to the queue.
    for (size_t i = drain->next; i < drain->pages.size(); ++i)
      for (const auto& ev : drain->pages[i]) AddLogRequestToQueue(ev);
    // Marks every page as handed over, so a later step could not queue the same events twice.
    drain->next = drain->pages.size();
    FinishDrain(drain);
  }
}

void VeskClient::FinishDrain(const std::shared_ptr<Drain>& drain) {
  // A drain can reach this more than once; the emptied callback makes later calls do nothing.
  if (!drain->done) return;
  auto done = std::move(drain->done);
  drain->done = nullptr;
  done(drain->sendSuccess);
}

void VeskClient::SendEventBatchBackgroundThread(const std::vector<EventItem>& batch, std::function<void(bool)> done) {
  // With an empty batch, no network or no session, the answer is false and no request is built.
  // SendPages then relies on the spill file it has already written.
  if (batch.empty() || !engine::Web::Of(GetWorld()).IsReachable() || !IsLoggedIn()) {
    if (done) done(false);
    return;
  }
  RequestInfo request(DomainHelper::GetLogEventUrl(), "POST");
  GetRequestResolver().Resolve(request, batch);
  SendRequestAsync(std::move(request), nullptr, true, std::move(done));
}

// The pause and quit form of the drain: it writes files without trying to send, because a reply
// might come too late. Pages that cannot be written return to the queue, and errors are swallowed
// so that the caller's remaining pause or quit work still runs.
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
  // A parked score goes out once the window is open (the post resets the clock).
  if (!parkedScores_.empty() && IsAllowSendScore()) {
    // Moved out and erased before the call, because the send may park a score again and change the
    // map. At most one goes out per step.
    auto send = std::move(parkedScores_.begin()->second);
    parkedScores_.erase(parkedScores_.begin());
    if (send) send();
  }
  // A delay of 0 or less turns this report off, and timePlay then does not grow.
  if (Constants::DelaySendTimePlay() > 0) {
    timePlay += dt;
    // The real sum is sent, not the configured delay: with a delay of 60, a step that takes the
    // sum to 60.01 reports 60.01 and starts again from 0.
    if (timePlay >= static_cast<float>(Constants::DelaySendTimePlay())) {
      VeskAnalytics::TimePlayRealTimeLog(timePlay);
      timePlay = 0;
    }
  }
}

void VeskClient::OnDestroy() {
  // Another client may have taken the slot in its own Awake; clearing it without this test would
  // remove that newer one.
  if (instance_.Get() == this) instance_.Reset();
}

engine::Routine VeskClient::SecondsCounter() {
  // Ticks on whole seconds from the start, so frame lengths do not add up as drift.
  double next = GetWorld().unscaledTime() + 1.0;
  for (;;) {
    // The wait runs to a fixed target: if the first tick comes 1.3 s after the start, the next
    // wait is only 0.7 s.
    co_await engine::WaitForSecondsRealtime(next - GetWorld().unscaledTime());
    ++TimeCount;
    next += 1.0;
  }
}

// --- setters and getters ---

void VeskClient::SetUserClassify(const std::string& value) {
  // The first non-empty value stays. Setting an empty one first leaves the field open for a later
  // call.
  if (!userClassify.empty()) {
    LogError("UserClassify is set only once");
    return;
  }
  userClassify = value;
}

void VeskClient::SetInstallChannel(const std::string& channel) {
  if (channel.empty()) return;
  installChannel_ = channel;
  // Stored so that a later run finds the channel through GetInstallChannel. Without a session
  // nothing is sent here; Init copies the channel into the login data.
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

// Creates the record on first use and keeps it afterwards, but copies userClassify on every call,
// so a value set later still gets in. The result refers to the stored record, so a caller's
// changes remain in it.
LoginInfo& VeskClient::GetLoginInfo() {
  if (!loginInfo) loginInfo = MakeLoginInfo(appId);
  loginInfo->userClassify = userClassify;
  return *loginInfo;
}

// Looks at the stored id first, then at the direct source. It does not ask the callback source,
// whose answer shows up here only once InvokeGetAdjustId has stored it.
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
  // The difference is server time minus local time, taken at login. If the server said 1000 when
  // the device said 990, it is 10, and a device time of 1005 gives 1015.
  return UnixSecondsToTicks(engine::Wall::UnixNow() + DiffSecondWithServer);
}

// --- pipeline ---

VeskClient::CancelGuard::~CancelGuard() {
  // Runs when the owning routine ends, finished or not. Only a request that was sent and has no
  // reply is cancelled, and only while its world is still usable.
  if (id && !reply->done && engine::World::HasCurrent() && world && !world->TearingDown()) {
    if (auto* web = world->FindService<engine::Web>()) web->Cancel(id);
  }
}

// SendRequestAsync passes 0 as the code when no HTTP status was received or handling the reply
// threw.
void VeskClient::LogRequestInfo(const RequestInfo& requestInfo, int64_t responseCode) {
  if (!logRuntime) return;
  // Bodies carry tokens, keys, e-mail and push tokens: only the address and the size are logged.
  Log(requestInfo.GetApiUrl() + ": " + std::to_string(responseCode) + " send " +
      std::to_string(requestInfo.bodyRaw().size()) + " bytes \n");
}

void VeskClient::InvokeErrorCallback(const RequestInfo& requestInfo, int64_t statusCode, const std::string& error,
                                     const VeskErrorCallback& errorCallback) {
  // The general handlers run before the caller's own callback, so one that throws keeps the
  // callback from running. ReportException catches that case.
  if (OnApiError.HasHandlers()) OnApiError.Invoke(requestInfo.GetApiUrl(), statusCode, error);
  if (errorCallback) errorCallback(statusCode, error);
}

// Reports a local exception under code 500, which here is not a status the server sent. An error
// thrown by the callback itself is logged and goes no further.
void VeskClient::ReportException(const RequestInfo& requestInfo, const std::exception& e,
                                 const VeskErrorCallback& errorCallback) {
  try {
    InvokeErrorCallback(requestInfo, 500, e.what(), errorCallback);
  } catch (const std::exception& again) {
    LogError(std::string("error callback failed: ") + again.what());
  }
  if (logRuntime) LogException(e);
}

// Returns true only to the call that really dropped the token. If two requests sent with token A
// both get 401, the first clears A and logs in; the second finds a different value and starts
// nothing.
bool VeskClient::DropTokenIfSent(const std::string& sentToken) {
  if (veskToken_ != sentToken) return false;  // a newer login already replaced it
  veskToken_.clear();
  return true;
}

void VeskClient::HandleFailedReply(RequestInfo& requestInfo, const engine::WebResponse& r,
                                   VeskErrorCallback& errorCallback, const std::string& sentToken) {
  std::optional<ErrorMessage> record;
  try {
    // An error body need not be in the expected form. A parse failure leaves record empty, and the
    // HTTP text is used as the message.
    if (!r.body.empty()) record = VeskSerializer::Deserialize<ErrorMessage>(r.body, GetResolver());
  } catch (...) {
    record.reset();
  }
  const int64_t status = r.status;
  // Gives "HTTP/1.1 503 Service Unavailable", or just "HTTP/1.1 503" when the reply carries no
  // reason.
  const std::string transportError =
      "HTTP/1.1 " + std::to_string(status) + (r.reason.empty() ? "" : " " + r.reason);
  if (status == 401) {
    // The destructor does the work, so the new login starts after the callbacks below have
    // finished with the old state.
    struct Relogin {
      VeskClient* self;
      const std::string& sent;
      ~Relogin() {
        // The rejected token goes even when a callback throws; a stale 401 leaves a newer one.
        if (self->DropTokenIfSent(sent)) self->Login();
      }
    } relogin{this, sentToken};
    InvokeErrorCallback(requestInfo, 401, "Unauthorized", errorCallback);
    return;
  }
  if (status == 600) {
    // Drops the token without starting a login, unlike the 401 branch, and informs the OnMaintain
    // handlers before the general ones.
    DropTokenIfSent(sentToken);
    std::string message = record ? record->Message : "";
    OnMaintain.Invoke(message);
    InvokeErrorCallback(requestInfo, 600, message, errorCallback);
    return;
  }
  // If a handler throws, its own text is reported through the same callbacks under the original
  // status.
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
  // Replaces the stored login data. A device id given here stays in it, so a later Init() without
  // arguments logs in with the same id.
  loginInfo = MakeLoginInfo(appId);
  if (!deviceId.empty()) loginInfo->deviceId = deviceId;
  std::string url = DomainHelper::GetConfigUrl() + "?appId=" + VeskUrl::Escape(loginInfo->appId) +
                    "&deviceId=" + VeskUrl::Escape(loginInfo->deviceId) + "&platform=" + std::to_string(loginInfo->os);
  // The argument separates two failures: true, with empty data set, means a reply came but could
  // not be read; false means no usable reply. Both switch to Production and still call onSuccess,
  // so the caller can go on.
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
        ConfigResponse reply;
        try {
          reply = ConfigResponse::FromJson(text.value_or(""));
        } catch (const std::exception& e) {
          LogError(std::string("GetConfig Error2: ") + e.what());
          fallback(true);
          return;
        }
        // SetEnvironment also sets that environment's domains, so the explicit domains below have
        // to come after it or they would be overwritten.
        SetEnvironment(reply.environment);
        enableLogError = reply.enableLogError;
        if (reply.domains) DomainHelper::SetDomain(*reply.domains);
        // The callers' code runs once, with the reply it was given; its errors are its own.
        try {
          // Handlers get a clone, so their changes do not reach the reply that onSuccess receives.
          OnGetConfig.Invoke(reply.Clone());
          if (onSuccess) onSuccess(reply);
        } catch (const std::exception& e) {
          LogError(std::string("GetConfig callback error: ") + e.what());
        }
      },
      [fallback](int64_t, const std::string&) { fallback(false); }, false);
}

// --- session ---

void VeskClient::Init() {
  if (initDone_) {
    LogWarning("Vesk Init already ran in this run; the call is ignored");
    return;
  }
  sdkVersion.veskSdk = GetVeskSDKVersion();
  Init(GetLoginInfo());
}

void VeskClient::Init(const std::string& deviceId) {
  if (initDone_) {
    LogWarning("Vesk Init already ran in this run; the call is ignored");
    return;
  }
  // Builds fresh login data around the given id. The Init() call then finds it through
  // GetLoginInfo, which does not replace an existing record.
  loginInfo = MakeLoginInfo(appId);
  loginInfo->deviceId = deviceId;
  Init();
}

void VeskClient::Init(LoginInfo info) {
  if (initDone_) {
    LogWarning("Vesk Init already ran in this run; the call is ignored");
    return;
  }
  // Set before the login and not undone by a failure, so one run has one Init and one re-login
  // watcher; failed logins are repeated by LoginLater instead.
  initDone_ = true;
  Log("Vesk Environment: " + EnvironmentName(environment));
  info.installChannel = GetInstallChannel();
  loginInfo = std::move(info);
  DomainHelper::SetDomain(environment);
  veskToken_.clear();
  // A loginRetry of 3 allows three attempts; 0 or less allows INT32_MAX. Login takes one off for
  // each attempt, including those that succeed.
  retryCount = loginRetry > 0 ? loginRetry : INT32_MAX;
  Login();
  ++watchers_;
  StartRoutine(IETryRelogin());
}

void VeskClient::LoginLater() {
  // Clears the in-flight mark first; the scheduled flag then takes over blocking Login until the
  // timer fires. A second failure during the wait adds no second timer.
  loginInFlight_ = false;
  if (loginScheduled_) return;
  loginScheduled_ = true;
  Invoke(
      [this] {
        // Has to be cleared before the call, because Login returns at once while the flag is set.
        loginScheduled_ = false;
        Login();
      },
      static_cast<float>(kLoginRetryDelay), true);
}

// One attempt at a time: a call while an attempt is in flight or scheduled joins that one.
void VeskClient::Login() {
  if (loginInFlight_ || loginScheduled_) return;
  if (!loginInfo) return;
  std::string trimmed = loginInfo->appId;
  // Turns " 12 " into "12". For an id of blanks only, the search finds nothing, erase removes
  // everything, and IsValid judges an empty id.
  trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
  trimmed.erase(trimmed.find_last_not_of(" \t\r\n") + 1);
  loginInfo->appId = trimmed;
  if (!loginInfo->IsValid()) return;
  if (retryCount <= 0) return;
  // Counted only after the checks above, so a call refused for an invalid record or a pending
  // attempt uses up nothing.
  --retryCount;
  // Set before the country look-up, which finishes later; otherwise a second call in between would
  // start its own attempt.
  loginInFlight_ = true;
  loginInfo->countryCode = engine::Prefs::GetString("CountryCode", "");
  if (loginInfo->countryCode.empty()) {
    GetCountryCode([this](const std::string& code) {
      if (loginInfo) loginInfo->countryCode = code;
      // A failed look-up stores an empty code, which reads as missing, so the next attempt looks
      // again. The login is sent either way.
      engine::Prefs::SetString("CountryCode", code);
      engine::Prefs::SaveSoon();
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
  // Keeps the failed login on disk, where the last stage of a background pass finds and resends
  // it.
  if (loginInfo) SaveLoginService::WriteFileSync(applicationFolder, *loginInfo);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(code));
  if (logRuntime) LogError("Fail to login: " + std::string(buf) + " " + message);
  else LogWarning("Vesk login attempt failed (" + std::string(buf) + " " + message + "); next attempt in 10 s");
  LoginLater();
}

void VeskClient::ProcessLoginInfo(const std::optional<LoginResponse>& reply) {
  try {
    if (!reply) throw std::runtime_error("no login reply");
    // Thrown so that a missing reply takes the same path as any other error here, which schedules
    // the next attempt.
    std::string token = RemoveSpaces(reply->accessToken);
    if (token.empty()) {
      if (logRuntime) LogError("Fail to login: the reply holds no token");
      LoginLater();
      return;
    }
    veskToken_ = token;
    loginInFlight_ = false;
    DiffSecondWithServer = TicksToUnixSeconds(reply->utcTime) - engine::Wall::UnixNow();
    UserId = reply->userId;
    // The new token answers any earlier request for a login; left true, this would make the
    // watcher log in again at once.
    shouldRelogin = false;
    isTest = reply->isTest;
    IsAllowTracking = reply->allowTracking;
    IsNewUser = reply->isNew;
    // A creation time out of range reads as absent: the login itself succeeded.
    if (reply->createdAt > kMaxTicks)
      LogWarning("Vesk login: createdAt is out of range; ignored");
    else if (reply->createdAt > 0)
      installDate = TicksToUnixSeconds(reply->createdAt);
    // A value of 0 or less in the reply leaves the current setting as it is; the same goes for the
    // two below.
    if (reply->logBatchSize > 0) Constants::SetLogBatchSize(reply->logBatchSize);
    if (reply->delayTimeSendScore > 0) Constants::SetDelayTimeSendScore(reply->delayTimeSendScore);
    if (reply->delaySendTimePlay > 0) Constants::SetDelaySendTimePlay(reply->delaySendTimePlay);
    try {
      // An error in a handler is swallowed here, since in the outer catch it would schedule
      // another login although this one succeeded.
      OnLoginSuccess.Invoke();
    } catch (...) {
    }
    SendAppInfo();
    VeskApp::SetSDKVersion(sdkVersion, nullptr, nullptr);
  } catch (const std::exception& e) {
    // Also clears the in-flight mark, without which Login would refuse every later call.
    LoginLater();
    if (logRuntime) LogException(e);
  }
}

// The one re-login watcher: when the background sender was told the token is no longer valid
// it asks for a login, which joins any attempt under way and backs off 10 s after a failure.
engine::Routine VeskClient::IETryRelogin() {
  for (;;) {
    if (!loginInfo || !loginInfo->IsValid()) co_return;
    // The flag is not cleared here but by a successful login. LoginPending is meant to keep this
    // 0.1-second poll from asking again while an attempt is under way.
    if (shouldRelogin && !LoginPending()) Login();
    co_await engine::WaitForSecondsRealtime(0.1);
  }
}

void VeskClient::GetCountryCode(std::function<void(const std::string&)> callback) {
  StartRoutine(CountryLookup(std::move(callback)));
}

engine::Routine VeskClient::CountryLookup(std::function<void(const std::string&)> callback) {
  if (!DomainHelper::IsAcceptedUrl(geoLookupUrl)) {
    LogError("GetCountryCode Error: the geo look-up URL is not an HTTPS URL");
    // Login waits for this callback before it sends, so it runs with an empty code even when no
    // request is made.
    if (callback) callback("");
    co_return;
  }
  engine::WebRequest get;
  get.method = "GET";
  get.url = geoLookupUrl;
  get.timeoutSeconds = requestTimeOut;
  std::shared_ptr<Reply> reply = std::make_shared<Reply>();
  // Lives in the routine's frame: if the routine is destroyed while waiting, the guard cancels the
  // request. The reply is shared, so a late callback still has somewhere to write.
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
  // A transport error, a status of 400 or more, or a body that does not parse all leave the code
  // empty.
  if (r.transportOk && r.status < 400) {
    auto geo = engine::JsonUtility::FromJson<GeoInfo>(r.body);
    if (geo) code = geo->country;
  } else {
    LogError("GetCountryCode Error: " + (r.transportOk ? "HTTP/1.1 " + std::to_string(r.status) : r.error));
  }
  if (callback) callback(code);
}

// --- asynchronous sender ---

namespace {
void SafeCall(const std::function<void()>& f) {
  // Accepts an empty callback and logs a std::exception instead of passing it on, so the finish
  // call that follows in SendRequestAsync still runs.
  if (!f) return;
  try {
    f();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("error callback failed: ") + e.what());
  }
}
}  // namespace

void VeskClient::SendRequestAsync(RequestInfo requestInfo, std::function<void()> errorCallback, bool forceLogin,
                                  std::function<void(bool)> done) {
  // The continuation runs exactly once, whatever the outcome.
  auto pending = std::make_shared<std::function<void(bool)>>(std::move(done));
  auto finish = [pending](bool ok) {
    if (!*pending) return;
    auto d = std::move(*pending);
    *pending = nullptr;
    d(ok);
  };
  auto& web = engine::Web::Of(GetWorld());
  // Refused before anything is sent: the error callback runs first, then done gets false.
  // forceLogin is false for login requests, which cannot have a session yet.
  if (!web.IsReachable() || (forceLogin && !IsLoggedIn())) {
    SafeCall(errorCallback);
    finish(false);
    return;
  }
  try {
    requestInfo.SetTimeout(AsyncTimeOut());
    engine::Ref<VeskClient> self = this;
    // Shared because the reply handler outlives this method and std::function needs a handler that
    // can be copied.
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
        // Only 200 to 299 count as success. The body callback runs before finish(true), so if it
        // throws, the request is reported as failed.
        if (r.transportOk && r.status >= 200 && r.status <= 299) {
          if (info->callback()) info->callback()(r.body);
          finish(true);
          return;
        }
        if (r.transportOk && r.status == 401) {
          double now = engine::Wall::UnixNow() + static_cast<double>(engine::Wall::LocalOffset());
          // Limits how often a burst of 401 replies asks for a login: one at second 100 sets the
          // flag, one at 103 is ignored, one at 106 sets it again. The login itself is left to
          // IETryRelogin.
          if (now - c->loginTimestamp > 5.0) {
            c->loginTimestamp = now;
            c->shouldRelogin = true;
          }
        } else {
          c->LogError(r.transportOk ? r.reason : r.error);
        }
        SafeCall(errorCallback);
        finish(false);
      } catch (const std::exception& e) {
        // If the exception came out of finish(true), the slot is already empty and the
        // finish(false) below does nothing.
        c->LogRequestInfo(*info, 0);
        SafeCall(errorCallback);
        if (c->logRuntime) c->LogException(e);
        finish(false);
      }
    });
  } catch (const std::exception& e) {
    SafeCall(errorCallback);
    if (logRuntime) LogException(e);
    finish(false);
  }
}

// Resends a stored login without needing a session. Only success or failure goes back to the
// reader; ProcessLoginInfo is not called, so the current token and user data stay unchanged.
void VeskClient::SendLoginBackGround(const LoginInfo& loginData, std::function<void(bool)> done) {
  RequestInfo request(DomainHelper::GetLoginUrl(), "POST");
  GetRequestResolver().Resolve(request, loginData);
  SendRequestAsync(std::move(request), nullptr, false, std::move(done));
}
