#include "services/APIController.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"
#include "ads/PlayerClassifyController.h"
#include "sdk/VeskCore.h"

namespace {

// SDK services the bridge calls that do not exist yet: logged once per call site kind.
void NotYet(const std::string& what, const std::string& service) {
  engine::Log::Info("backend: " + what + " skipped (" + service + " not available)");
}

bool IsSmallDecimal(const std::string& s) {
  return !s.empty() && s.size() <= 2 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string LevelText() {
  auto* dc = TryInstance<DataController>();
  return std::to_string(dc ? dc->Level() : 0);
}

std::string PlayerTypeText() {
  auto* pc = TryInstance<PlayerClassifyController>();
  return std::to_string(pc ? pc->GetPlayerType() : 1);
}

const char* TrackingName(APIController::EEvent1001Tracking t) {
  switch (t) {
    case APIController::EEvent1001Tracking::Start: return "Start";
    case APIController::EEvent1001Tracking::Complete: return "Complete";
    case APIController::EEvent1001Tracking::Point_overload: return "Point_overload";
    case APIController::EEvent1001Tracking::Energy_spend: return "Energy_spend";
    case APIController::EEvent1001Tracking::Gem_spend: return "Gem_spend";
    case APIController::EEvent1001Tracking::IAP: return "IAP";
  }
  return "";
}

}  // namespace

UpdateProfileRequest::UpdateProfileRequest(std::string name_, std::string facebookId_)
    : name(std::move(name_)), facebookId(std::move(facebookId_)) {
  auto* dc = TryInstance<DataController>();
  if (dc && dc->UseFBAvatar() && !facebookId.empty()) avatar = facebookId;
  else if (dc) avatar = dc->PlayerAvatar();
}

void APIController::Awake() {
  Singleton<APIController>::Awake();
  if (avatars.empty()) {
    for (int i = 0; i < 15; ++i) avatars.push_back({std::to_string(i), "avatar_" + std::to_string(i)});
  }
}

void APIController::Start() {
  // Without the SDK's start-up (no settings / app id) the game stays offline.
  if (!VeskCore::LiveInstance()) {
    engine::Log::Warning("backend: the SDK is not set up, playing offline");
    return;
  }
  engine::Ref<APIController> self = this;
  VeskCore::LiveInstance()->GetConfig([self](const ConfigResponse& reply) {
    if (APIController* api = self.Get()) api->OnConfig(reply);
  });
}

void APIController::OnConfig(const ConfigResponse& reply) {
  environment = reply.environment;
  if (VeskCore* core = VeskCore::LiveInstance()) {
    core->SetEnvironment(environment);
    core->Init();
  }
  if (environment != Environment::Development) return;
  isTester = true;
  if (!reply.data || reply.data->empty()) return;
  auto parsed = engine::JsonUtility::FromJson<VeskConfigRespone>(*reply.data);
  if (!parsed) return;  // malformed tester data: no day shift
  CheatDay = parsed->CheatDay;
  if (CheatDay != 0) NotYet("CheatDay " + std::to_string(CheatDay), "the live-ops tester tools");
}

void APIController::Init() {
  initCalled_ = true;
  if (auto* dc = TryInstance<DataController>(); dc && dc->gameData && dc->PlayerAvatar().empty()) {
    std::uniform_int_distribution<int> pick(0, 14);
    std::random_device rd;
    dc->PlayerAvatar(std::to_string(pick(rd)));
  }
  HasEventRanking = true;
  HasEventRush = true;
  eventTimeStamp = -100000;
  StartRoutine(LoginWatch());
}

engine::Routine APIController::LoginWatch() {
  ++watches_;
  for (;;) {
    VeskClient* client = VeskClient::GetInstance();
    if (client && client->IsLoggedIn()) break;
    co_await engine::NextFrame();
  }
  sawLogin_ = true;
  NotYet("server time", "app services");
  GetListEventRanking(true);
}

void APIController::ApplyServerTime(double serverUtcUnixSeconds) {
  double device = engine::Wall::UnixNow();
  auto diff = static_cast<int64_t>(serverUtcUnixSeconds - device);  // truncates toward zero
  DiffTime = (diff >= -599 && diff <= -1) ? 0 : diff;
}

void APIController::GetListEventRanking(bool force) {
  auto* dc = TryInstance<DataController>();
  if (!dc || dc->Level() <= 5) return;
  float now = static_cast<float>(GetWorld().unscaledTime());
  if (!force && now - eventTimeStamp <= 300) return;
  eventTimeStamp = now;
  ++rankingFetches;
  GetEventsRunning();
  GetEventsFinish();
}

void APIController::GetEventsRunning() { NotYet("running events", "ranking events"); }
void APIController::GetEventsFinish() { NotYet("finished events", "ranking events"); }
void APIController::GetLeaderboardAndPostScore() { NotYet("leaderboard", "leaderboards"); }

void APIController::PostScore(int score) {
  if (auto* dc = TryInstance<DataController>(); dc && dc->gameData) {
    int& points = dc->gameData->LiveopsData.LBPoint;
    points = std::max(points, lastServerScore) + score;
    dc->SaveData(false);
  }
  NotYet("score " + std::to_string(score), "ranking events");
}

int APIController::GetRewardIndex(int top) const {
  for (size_t i = 0; i < LBRunningMileStones.size(); ++i)
    if (LBRunningMileStones[i] >= top) return static_cast<int>(i) + 1;
  return static_cast<int>(LBRunningMileStones.size());
}

void APIController::RedeemGiftCode(const std::string& code, std::function<void(const Pack&)> onSuccess,
                                   std::function<void(const std::string&)> onFail) {
  (void)code;
  (void)onSuccess;
  NotYet("gift code", "gift codes");
  if (onFail) onFail("Gift codes are not available");
}

void APIController::LoadProfilePicture(const std::string& facebookId) {
  (void)facebookId;
  NotYet("profile picture", "the social network");
}

void APIController::TrackTask(const std::string& task, TaskQuestStatus status) {
  VeskAnalytics::TaskQuestLog(LevelText(), task, 0, status);
}

void APIController::TrackingFunnel(int priority, const std::string& key) {
  VeskAnalytics::FunnelLog("funnel", priority, key);
}

void APIController::TrackingLevel(int level) {
  VeskAnalytics::LevelLog(std::to_string(level), LevelTrackingStatus::start);
}

void APIController::TrackingAdsClick(const std::string& adsName) {
  VeskAnalytics::AdsLog(LevelText(), AdType::videoReward, adsName, "", PlayerTypeText(), AdActionType::click);
}
void APIController::TrackingAdsShow(const std::string& adsName) {
  VeskAnalytics::AdsLog(LevelText(), AdType::videoReward, adsName, "", PlayerTypeText(), AdActionType::show);
}
void APIController::TrackingAdsViewed(const std::string& adsName) {
  VeskAnalytics::AdsLog(LevelText(), AdType::videoReward, adsName, "", PlayerTypeText(), AdActionType::view);
}

void APIController::LogResourceEarn(const std::string& name, const std::string& source, int amount) {
  VeskAnalytics::ResourceLog(LevelText(), FlowType::earn, name, "", source, amount);
}

void APIController::LogResourceSpend(const std::string& name, const std::string& source, int amount) {
  VeskAnalytics::ResourceLog(LevelText(), FlowType::spend, name, "", source, amount);
}

void APIController::CounterLogEvent1001(EEvent1001Tracking type, int value) {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  int zone = dc->gameData->LiveopsData.Event1001.Zone;
  if (zone < 1 || zone > 5) return;
  std::string name = std::to_string(static_cast<int>(type)) + "." + TrackingName(type);
  VeskAnalytics::CounterLog({CounterItem(name, value)}, "liveops_dice", "zone_" + std::to_string(zone), "",
                            PlayerTypeText(), LevelText());
}

void APIController::CounterLogEvent1001(const std::string& counter, int amount) {
  for (int i = 0; i <= 5; ++i) {
    auto t = static_cast<EEvent1001Tracking>(i);
    if (counter == TrackingName(t)) return CounterLogEvent1001(t, amount);
  }
  engine::Log::Warning("unknown dice-board counter: " + counter);
}

void APIController::TrackInApp(const std::string& packId, int status) {
  VeskAnalytics::LogEvent("iap_progress",
                          {Parameter("orderId", packId), Parameter("productName", packId), Parameter("status", status)});
}

void APIController::UpdateProfile(const UpdateProfileRequest& rq) {
  std::string props;
  if (!rq.name.empty()) props += " name";
  if (!rq.avatar.empty()) props += " avatar";
  if (!rq.facebookId.empty()) props += " facebookId";
  if (props.empty()) return;
  NotYet("profile" + props, "user properties");
}

std::string APIController::GetAvatar(const std::string& id) const {
  if (id.empty()) return defaultAvatar;
  for (const auto& a : avatars)
    if (a.ID == id) return a.sprite;
  if (IsSmallDecimal(id)) {
    int n = std::stoi(id) % 15;
    std::string want = std::to_string(n);
    bool listed = std::any_of(avatars.begin(), avatars.end(), [&](const AvatarEntry& a) { return a.ID == want; });
    if (listed && n < static_cast<int>(avatars.size())) return avatars[n].sprite;
  }
  return defaultAvatar;
}

std::string APIController::FBAvatar() const {
  // No social-network picture is ever loaded.
  auto* dc = TryInstance<DataController>();
  return GetAvatar(dc ? dc->PlayerAvatar() : std::string());
}

std::string APIController::GetPlayerAvatar() const {
  auto* dc = TryInstance<DataController>();
  if (dc && dc->UseFBAvatar()) return FBAvatar();
  return GetAvatar(dc ? dc->PlayerAvatar() : std::string());
}
