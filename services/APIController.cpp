#include "services/APIController.h"

#include <algorithm>
#include <cctype>

#include "engine/Log.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"

namespace {

void Backend(const std::string& what) { engine::Log::Info("backend (no SDK yet): " + what); }

bool IsSmallDecimal(const std::string& s) {
  return !s.empty() && s.size() <= 2 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

void APIController::Awake() {
  Singleton<APIController>::Awake();
  if (avatars.empty()) {
    for (int i = 0; i < 15; ++i) avatars.push_back({std::to_string(i), "avatar_" + std::to_string(i)});
  }
}

void APIController::Init() {
  initCalled_ = true;
  Backend("Init: waits for the login, then server time and ranking events");
}

void APIController::GetListEventRanking(bool force) {
  auto* dc = TryInstance<DataController>();
  if (!dc || dc->Level() <= 5) return;
  double now = GetWorld().unscaledTime();
  if (!force && lastRankingFetch_ >= 0 && now - lastRankingFetch_ < 300) return;
  lastRankingFetch_ = now;
  ++rankingFetches;
  Backend("GetListEventRanking");
}

void APIController::PostScore(int score) {
  if (auto* dc = TryInstance<DataController>(); dc && dc->gameData) {
    int& points = dc->gameData->LiveopsData.LBPoint;
    points = std::max(points, lastServerScore) + score;
    dc->SaveData(false);
  }
  Backend("PostScore " + std::to_string(score));
}

void APIController::TrackTask(const std::string& task, TaskQuestStatus status) {
  Backend("TrackTask " + task + " status " + std::to_string(static_cast<int>(status)));
}

void APIController::TrackingFunnel(int priority, const std::string& key) {
  Backend("TrackingFunnel funnel " + std::to_string(priority) + " " + key);
}

void APIController::TrackingLevel(int level) { Backend("TrackingLevel " + std::to_string(level) + " start"); }

void APIController::TrackingAdsClick(const std::string& adsName) { Backend("TrackingAdsClick " + adsName); }
void APIController::TrackingAdsShow(const std::string& adsName) { Backend("TrackingAdsShow " + adsName); }
void APIController::TrackingAdsViewed(const std::string& adsName) { Backend("TrackingAdsViewed " + adsName); }

void APIController::LogResourceEarn(const std::string& name, const std::string& source, int amount) {
  Backend("LogResourceEarn " + name + " " + source + " " + std::to_string(amount));
}

void APIController::LogResourceSpend(const std::string& name, const std::string& source, int amount) {
  Backend("LogResourceSpend " + name + " " + source + " " + std::to_string(amount));
}

void APIController::CounterLogEvent1001(const std::string& counter, int amount) {
  Backend("CounterLogEvent1001 " + counter + " " + std::to_string(amount));
}

void APIController::UpdateProfile(const UpdateProfileRequest& rq) {
  std::string props;
  if (!rq.name.empty()) props += " name";
  if (!rq.avatar.empty()) props += " avatar";
  if (!rq.facebookId.empty()) props += " facebookId";
  if (props.empty()) return;
  Backend("UpdateProfile" + props);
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
