/*
 * Connects the game to the backend SDK: it fetches the configuration, waits for login, loads
 * events, keeps a local leaderboard in step with the player's points, and forwards tracking and
 * profile data. Start leads through OnConfig to the core's Init, while Init here starts
 * LoginWatch, which leads to GetListEventRanking, OnEventsRunning and, at a high enough level,
 * OnLeaderboard. Callbacks that touch the controller hold an engine::Ref and check it first, since
 * a reply can outlive the object. The saved points, lastServerScore and LeaderboardRunningData
 * together decide what PostScore shows and sends.
 */
#include "services/APIController.h"

#include "platform/SignInProviders.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <random>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/ui/RawImage.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"
#include "ads/PlayerClassifyController.h"
#include "liveops/EventRushPanelController.h"
#include "liveops/LeaderboardPanelController.h"
#include "liveops/LiveopsController.h"
#include "progression/MainMenuState.h"
#include "sdk/VeskCore.h"
#include "sdk/VeskServices.h"
#include "services/AccountTransactionController.h"

namespace {

// Seconds from 2000-01-01 00:00 UTC of a tick count.
double TicksToSeconds2000(int64_t ticks) { return TicksToUnixSeconds(ticks) - 946684800.0; }

// A social id: built-in avatar numbers have at most two characters.
bool IsSocialAvatar(const std::string& a) { return !a.empty() && a != "default" && a.size() > 2; }

std::vector<int> DefaultMileStones() { return {1, 2, 3, 10, 20}; }

// Accepts one or two digits, so "7" and "07" pass while "", "100" and "-1" do not. GetAvatar
// relies on this before it calls std::stoi, which throws on text without a number.
bool IsSmallDecimal(const std::string& s) {
  return !s.empty() && s.size() <= 2 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Gives "0" without a DataController, so a tracking call can still be made.
std::string LevelText() {
  auto* dc = TryInstance<DataController>();
  return std::to_string(dc ? dc->Level() : 0);
}

std::string PlayerTypeText() {
  auto* pc = TryInstance<PlayerClassifyController>();
  return std::to_string(pc ? pc->GetPlayerType() : 1);
}

// These texts serve twice: one CounterLogEvent1001 puts them into the counter's name, and the
// other compares its caller's text with them. Changing one therefore changes both what is reported
// and what callers must pass.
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

// The social id becomes the avatar only when the player uses the social picture and the id is not
// empty; otherwise the saved avatar is taken. The body reads the member facebookId because the
// parameter has already been moved from.
UpdateProfileRequest::UpdateProfileRequest(std::string name_, std::string facebookId_)
    : name(std::move(name_)), facebookId(std::move(facebookId_)) {
  auto* dc = TryInstance<DataController>();
  if (dc && dc->UseFBAvatar() && !facebookId.empty()) avatar = facebookId;
  else if (dc) avatar = dc->PlayerAvatar();
}

// The default list puts each id at the position of the same number, for example id "3" with sprite
// "avatar_3" at index 3. GetAvatar's fallback indexes the list by number on that basis. A list
// that is already filled is left alone.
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

// The environment is handed to the core before its Init. Everything after the Development check is
// for testers, so in Production the method ends there without touching isTester or CheatDay.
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
  if (CheatDay == 0) return;
  if (auto* live = TryInstance<LiveopsController>()) live->CheatDay();
}

void APIController::Init() {
  initCalled_ = true;
  if (auto* dc = TryInstance<DataController>(); dc && dc->gameData && dc->PlayerAvatar().empty()) {
    // Both bounds are included, so the pick is one of the 15 ids, "0" to "14", that Awake lists by
    // default. It is made only when the game data holds no avatar yet, so a saved choice is kept.
    std::uniform_int_distribution<int> pick(0, 14);
    std::random_device rd;
    dc->PlayerAvatar(std::to_string(pick(rd)));
  }
  // Both events count as present until OnEventsRunning clears the flag of the one that is not
  // running, or both flags on an empty reply.
  HasEventRanking = true;
  HasEventRush = true;
  // Far enough back for the 300-second check in GetListEventRanking to pass even at time 0.
  eventTimeStamp = -100000;
  StartRoutine(LoginWatch());
}

// Looks once per frame until the client exists and is logged in, fetching the instance anew each
// time because it may still be null. The event requests do not wait for the time reply, and if the
// time request fails, DiffTime stays as it was.
engine::Routine APIController::LoginWatch() {
  ++watches_;
  for (;;) {
    VeskClient* client = VeskClient::GetInstance();
    if (client && client->IsLoggedIn()) break;
    co_await engine::NextFrame();
  }
  sawLogin_ = true;
  engine::Ref<APIController> self = this;
  VeskTime::GetUTCTime(
      [self](int64_t ticks) {
        if (auto* api = self.Get()) api->ApplyServerTime(TicksToUnixSeconds(ticks));
      },
      nullptr);
  GetListEventRanking(true);
}

// DiffTime is server minus device in whole seconds, and a device clock up to 599 seconds ahead
// counts as equal. With a server time of 1000, a device at 1300 gives -300, stored as 0, while a
// device at 1600 gives -600, which is kept. A device that is behind gets its full difference, even
// a single second.
void APIController::ApplyServerTime(double serverUtcUnixSeconds) {
  double device = engine::Wall::UnixNow();
  auto diff = static_cast<int64_t>(serverUtcUnixSeconds - device);  // truncates toward zero
  DiffTime = (diff >= -599 && diff <= -1) ? 0 : diff;
}

// Up to level 5 this returns before the time stamp is set, so calls made too early do not delay
// the first fetch at level 6. After that, more than 300 seconds must pass between fetches unless
// force is set. The stamp is taken when the requests start, so a failed fetch counts too.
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

// The flag lets one request run at a time, and both outcomes clear it. The rating sent is the
// number of entries in DoneTasks, or 0 without game data.
void APIController::GetEventsRunning() {
  if (isLoadingEventsRunning) return;
  auto* dc = TryInstance<DataController>();
  isLoadingEventsRunning = true;
  double rating = dc && dc->gameData ? static_cast<double>(dc->gameData->DoneTasks.size()) : 0.0;
  engine::Ref<APIController> self = this;
  VeskEventTimeline::GetActiveEventsData(
      rating,
      [self](const std::vector<VeskEventTimeline::EventData>& events) {
        if (auto* api = self.Get()) api->OnEventsRunning(events);
      },
      [self](int64_t code, const std::string& message) {
        auto* api = self.Get();
        if (!api) return;
        // Has to be cleared before the retry below, because GetEventsRunning returns at once while
        // it is set. Each retry uses up one of loadEventsRunningRetry, which ends the chain when
        // the failure lasts.
        api->isLoadingEventsRunning = false;
        engine::Log::Warning("Get list event running error: " + std::to_string(code) + " " + message);
        if (api->loadEventsRunningRetry > 0) {
          --api->loadEventsRunningRetry;
          api->GetEventsRunning();
        }
      });
}

void APIController::OnEventsRunning(const std::vector<VeskEventTimeline::EventData>& events) {
  isLoadingEventsRunning = false;
  auto* dc = TryInstance<DataController>();
  auto* live = TryInstance<LiveopsController>();
  if (events.empty()) {
    ResetEventRanking();
    HasEventRanking = false;
    HasEventRush = false;
  } else {
    const auto& e = events.front();
    LBEndTime = e.endTime;
    double end2000 = TicksToSeconds2000(e.endTime);
    // A later end than the saved one means a new event, so the old progress is dropped. The reset
    // must come before the new end is stored, because it sets the saved end to 0. Fetching the
    // same event again gives an equal end and keeps the points.
    if (dc && dc->gameData && end2000 > dc->gameData->LiveopsData.LBEndTime) {
      ResetEventRanking();
      dc->gameData->LiveopsData.LBEndTime = end2000;
    }
    ScoreType = e.scoreType;
    EventRunningData = e;
    // An empty text keeps the milestones already held; a text that cannot be read as a list of
    // integers gives the defaults.
    if (!e.milestones.empty()) {
      try {
        auto j = engine::OrderedJson::parse(e.milestones);
        LBRunningMileStones = j.get<std::vector<int>>();
      } catch (const std::exception&) {
        LBRunningMileStones = DefaultMileStones();
      }
    }
    int level = dc ? dc->Level() : 0;
    // In the second test dc cannot be null, since a missing controller gives level 0.
    if (level > 10 || (level == 10 && dc->CanPreLoadRanking())) GetLeaderboardAndPostScore();
    if (live) {
      auto nowUtc = engine::DateTime::FromSeconds(engine::Wall::UnixNow());
      auto end = engine::DateTime::FromSeconds(TicksToUnixSeconds(LBEndTime));
      // This type opens the leaderboard's time window and any other type opens the rush's, each
      // clearing the other event's flag. The window starts at the moment of the reply.
      if (ScoreType == "TR01") {
        live->LBStartTime = nowUtc;
        live->LBEndTime = end;
        HasEventRush = false;
      } else {
        live->RushStartTime = nowUtc;
        live->RushEndTime = end;
        HasEventRanking = false;
      }
    }
  }
  // Called last, when the flags and time windows for this reply are already in place.
  if (live) live->CheckEvent();
  if (auto* hub = GetWorld().FindObjectOfType<MainMenuState>()) hub->CheckEvent();
}

void APIController::ResetEventRanking() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  auto& l = dc->gameData->LiveopsData;
  l.LBEndTime = 0;
  l.LBPoint = 0;
  l.LBTop = 0;
  l.IsShowLBTut = false;
  l.IsShowRushTut = false;
  l.IsEndRush = false;
  // Cleared along with the saved points because PostScore continues from the larger of the two. A
  // leftover 500 would turn the first 10 points of a new event into 510.
  lastServerScore = 0;
  dc->OnEndEventRanking(true);
}

void APIController::GetEventsFinish() {
  if (isLoadingEventsFinish) return;
  isLoadingEventsFinish = true;
  engine::Ref<APIController> self = this;
  VeskEventTimeline::GetFinishEvents(
      [self](const std::vector<VeskEventTimeline::EventFinishedData>& events) {
        if (auto* api = self.Get()) api->OnEventsFinish(events);
      },
      [self](int64_t code, const std::string& message) {
        auto* api = self.Get();
        if (!api) return;
        // The same retry chain as for the running events, but with its own flag and counter, so
        // trouble with one list does not hold up the other.
        api->isLoadingEventsFinish = false;
        engine::Log::Warning("Get list event finish error: " + std::to_string(code) + " " + message);
        if (api->loadEventsFinishRetry > 0) {
          --api->loadEventsFinishRetry;
          api->GetEventsFinish();
        }
      });
}

// An empty reply keeps the EventFinishData from before. Otherwise the first event is kept and the
// social pictures of its top players are requested.
void APIController::OnEventsFinish(const std::vector<VeskEventTimeline::EventFinishedData>& events) {
  isLoadingEventsFinish = false;
  if (events.empty()) return;
  EventFinishData = events.front();
  for (const auto& p : EventFinishData->topPlayerDatas)
    if (IsSocialAvatar(p.avatar)) LoadProfilePicture(p.avatar);
}

// Sends the saved points and receives the ranking in one request, which needs a running event with
// an id. A failure is only logged, so the board and IsLoadedLBData stay as they were.
void APIController::GetLeaderboardAndPostScore() {
  if (!EventRunningData || EventRunningData->id.empty()) return;
  auto* dc = TryInstance<DataController>();
  int points = dc && dc->gameData ? dc->gameData->LiveopsData.LBPoint : 0;
  engine::Ref<APIController> self = this;
  VeskEventTimeline::UpdateScoreAndGetLeaderBoard(
      EventRunningData->id, points,
      [self](const std::vector<VeskEventTimeline::UserData>& rows) {
        if (auto* api = self.Get()) api->OnLeaderboard(rows);
      },
      [](int64_t code, const std::string& message) {
        engine::Log::Warning("Get leaderboard error: " + std::to_string(code) + " " + message);
      });
}

// Rebuilds the local board from the server's rows, whose order is the ranking: index 0 is rank 1.
// It then compares the player's name, avatar and points with the saved ones and sends what
// differs.
void APIController::OnLeaderboard(const std::vector<VeskEventTimeline::UserData>& rows) {
  LeaderboardData lb;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    LBUserData u{r.userName, r.avatar, r.score, GetReward(static_cast<int>(i) + 1)};
    if (r.isSelf) {
      lb.username = r.userName;
      lb.avatar = r.avatar;
      lb.score = r.score;
      lb.top = static_cast<int>(i) + 1;
      lb.reward = u.reward;
    }
    lb.userDatas.push_back(u);
  }
  // Without a row marked as the player's own, the rank becomes the number of rows, so 50 rows give
  // rank 50 and an empty reply gives 0.
  if (lb.top == 0) lb.top = static_cast<int>(lb.userDatas.size());
  LeaderboardRunningData = lb;
  lastServerScore = lb.score;
  for (const auto& r : rows)
    if (IsSocialAvatar(r.avatar)) LoadProfilePicture(r.avatar);
  // Must be set before the PostScore call at the end, which would otherwise save the points and
  // return without updating the board or the server.
  IsLoadedLBData = true;
  if (auto* live = TryInstance<LiveopsController>()) live->CheckEvent();
  if (auto* hub = GetWorld().FindObjectOfType<MainMenuState>()) hub->CheckEvent();
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  auto& board = LeaderboardRunningData;
  bool update = false;
  std::string name = dc->PlayerName();
  // The saved name wins over the server's. The server's name is taken only when none is saved, and
  // that case needs no profile update.
  if (name.empty() && !board.username.empty()) {
    dc->PlayerName(board.username);
    dc->SaveData(false);
  } else if (!name.empty() && name != board.username) {
    board.username = name;
    update = true;
  }
  if (AccountTransactionController::IsLoggedInFB() && dc->UseFBAvatar() && !dc->FacebookID().empty()) {
    if (board.avatar != dc->FacebookID()) {
      board.avatar = dc->FacebookID();
      update = true;
    }
  } else if (board.avatar != dc->PlayerAvatar() || board.avatar == "default") {
    board.avatar = dc->PlayerAvatar();
    update = true;
  }
  if (update) UpdateProfile(UpdateProfileRequest(dc->PlayerName(), dc->FacebookID()));
  auto& l = dc->gameData->LiveopsData;
  if (l.LBTop == 0) l.LBTop = static_cast<int>(board.userDatas.size());
  // The saved points can be ahead of the server's, since PostScore saves them even before a board
  // has arrived. Adding 0 moves the player to the matching row and sends the score.
  if (board.score < l.LBPoint && l.LBPoint > 0) PostScore(0);
}

// Both ends of a range count and the first matching range wins. A rank outside them, or no running
// event, gives an empty text.
std::string APIController::GetReward(int top) const {
  if (!EventRunningData) return "";
  for (const auto& r : EventRunningData->rewards)
    if (r.fromTop <= top && top <= r.toTop) return r.reward;
  return "";
}

// The points are added and saved whether or not a leaderboard has arrived yet (tokens collected
// before it are not lost); the board and the server follow once it has.
void APIController::PostScore(int score) {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  // A reference into the saved data, so assigning to it changes what SaveData writes. The sum
  // starts from the larger of the saved and server points: 30 saved, 50 on the server and 10 new
  // give 60.
  int& points = dc->gameData->LiveopsData.LBPoint;
  // Saturated: a score near the top of int never wraps.
  points = static_cast<int>(std::clamp<long long>(static_cast<long long>(std::max(points, lastServerScore)) + score,
                                                  INT_MIN, INT_MAX));
  dc->SaveData(false);
  auto& board = LeaderboardRunningData;
  if (!IsLoadedLBData || !EventRunningData || EventRunningData->id.empty() || board.userDatas.empty()) return;
  int top = board.top;
  // Moves the player's row up past rows with an equal or lower score, so a tie goes to the player.
  // With scores 90, 60, 40 and the player fourth, reaching 60 stops p at index 1, which is rank 2;
  // the rows with 60 and 40 each move down one.
  if (static_cast<int>(board.userDatas.size()) >= top && top > 0) {
    int old = top - 1;
    board.userDatas[old].score = points;
    board.score = points;
    int p = old;
    while (p > 0 && board.userDatas[p - 1].score <= points) --p;
    board.top = p + 1;
    // Rewards belong to ranks, so this is read from the target row; the row updates below pass a
    // name, avatar and score but no reward.
    board.reward = board.userDatas[p].reward;
    // Runs from the bottom up so that each row is copied down before it is overwritten.
    for (int i = old; i > p; --i)
      board.userDatas[i].UpdateLeaderboard(board.userDatas[i - 1].username, board.userDatas[i - 1].avatar,
                                           board.userDatas[i - 1].score);
    board.userDatas[p].UpdateLeaderboard(board.username, board.avatar, points);
  }
  auto* live = TryInstance<LiveopsController>();
  if (live && live->IsInRushEvent && points >= 1000) {
    // From 1000 points on, the rush score is derived from the rank, and a better rank gives a
    // higher value: rank 1 gives 1980 and rank 3 gives 1940. This writes through the reference,
    // hence the second save.
    points = 2000 - 20 * board.top;
    dc->SaveData(false);
  }
  VeskEventTimeline::UpdateScore(EventRunningData->id, points);
}

// Gives the 1-based position of the first milestone at or beyond the rank, which relies on an
// ascending list. With 1, 2, 3, 10, 20, rank 7 falls under 10 and gives 4; rank 25 is past the end
// and gives 5.
int APIController::GetRewardIndex(int top) const {
  for (size_t i = 0; i < LBRunningMileStones.size(); ++i)
    if (LBRunningMileStones[i] >= top) return static_cast<int>(i) + 1;
  return static_cast<int>(LBRunningMileStones.size());
}

void APIController::RedeemGiftCode(const std::string& code, std::function<void(const Pack&)> onSuccess,
                                   std::function<void(const std::string&)> onFail) {
  ValidatorGiftCode::RedeemGiftCode(
      code,
      [onSuccess](const std::string& gift) {
        engine::Log::Info("GiftCode String: \n" + gift);
        auto pack = engine::JsonUtility::FromJson<Pack>(gift);
        if (!pack) return;  // an unreadable gift gives no callback
        if (onSuccess) onSuccess(*pack);
      },
      [onFail](const std::string& message) {
        engine::Log::Error(message);
        if (onFail) onFail(message);
      });
}

void APIController::LoadProfilePicture(const std::string& facebookId) {
  // An id already listed, built-in or downloaded, needs no request.
  for (const auto& a : avatars)
    if (a.ID == facebookId) return;
  // Another player's id goes into the graph path only when it is a plain number.
  if (facebookId.empty() || facebookId.size() > 32 ||
      facebookId.find_first_not_of("0123456789") != std::string::npos) {
    engine::Log::Warning("social picture: refused an avatar id that is not a number");
    return;
  }
  if (!picturesAsked_.insert(facebookId).second) return;  // once per id and run
  engine::Ref<APIController> self = this;
  platform::SocialSignIn::Get().GraphGet(facebookId + "/picture?type=square&width=100&height=100",
                                         [self, facebookId](const platform::SocialSignIn::GraphResult& r) {
                                           auto* api = self.Get();
                                           if (!api) return;
                                           // The id stays in picturesAsked_ after a failure too,
                                           // so the picture is not requested again in this run.
                                           if (!r.hasTexture || !r.texture) {
                                             if (!r.error.empty())
                                               engine::Log::Warning("social picture of a player: " + r.error);
                                             return;
                                           }
                                           api->AddAvatarPicture(facebookId, r.texture);
                                         });
}

// Checks the list again so that an id never gets a second entry from here, and ignores a missing
// or empty picture. Other sizes are scaled to a square of kAvatarPictureSide.
void APIController::AddAvatarPicture(const std::string& id, std::shared_ptr<const engine::Texture2D> picture) {
  for (const auto& a : avatars)
    if (a.ID == id) return;
  if (!picture || picture->width <= 0 || picture->height <= 0) return;
  if (picture->width != kAvatarPictureSide || picture->height != kAvatarPictureSide)
    picture = picture->Scaled(kAvatarPictureSide, kAvatarPictureSide);
  // The prefix keeps these names apart from the built-in "avatar_0" to "avatar_14". The sprite is
  // registered before the id is listed, so GetAvatar does not return a name that has no picture
  // yet.
  const std::string sprite = "avatar_user_" + id;
  engine::PictureSprites::Set(GetWorld(), sprite, std::move(picture));
  avatars.push_back({id, sprite});
  // Rows already drawn show the picture now.
  for (auto* cell : GetWorld().FindObjectsOfType<LeaderboardElementController>(true)) cell->RefreshAvatar();
  for (auto* lane : GetWorld().FindObjectsOfType<EventRushLaneController>(true)) lane->RefreshAvatar();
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

// The click, show and view calls differ only in the action type; the rest of the record is built
// the same way so the stages can be compared.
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

// The amount is passed on as given, with no change of sign; the flow type tells a spend from an
// earn.
void APIController::LogResourceSpend(const std::string& name, const std::string& source, int amount) {
  VeskAnalytics::ResourceLog(LevelText(), FlowType::spend, name, "", source, amount);
}

void APIController::CounterLogEvent1001(EEvent1001Tracking type, int value) {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  int zone = dc->gameData->LiveopsData.Event1001.Zone;
  // Counters are reported only for zones 1 to 5; zone 3, for example, is sent as "zone_3".
  if (zone < 1 || zone > 5) return;
  std::string name = std::to_string(static_cast<int>(type)) + "." + TrackingName(type);
  VeskAnalytics::CounterLog({CounterItem(name, value)}, "liveops_dice", "zone_" + std::to_string(zone), "",
                            PlayerTypeText(), LevelText());
}

// The text must match a tracking name exactly, including upper and lower case; anything else is
// logged and dropped.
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

// Empty fields are left out, so they do not overwrite values the server already has, and a request
// with nothing set sends nothing. The log line names the fields but not their values.
void APIController::UpdateProfile(const UpdateProfileRequest& rq) {
  std::vector<Property> props;
  std::string fields;
  if (!rq.name.empty()) props.emplace_back(PropertyPreset::name, rq.name), fields += " name";
  if (!rq.avatar.empty()) props.emplace_back(PropertyPreset::avatar, rq.avatar), fields += " avatar";
  if (!rq.facebookId.empty()) props.emplace_back(PropertyPreset::facebookId, rq.facebookId), fields += " social-id";
  if (props.empty()) return;
  engine::Log::Info("backend: profile update:" + fields);
  VeskUser::SetUserProperties(props);
}

// An exact id match comes first, which covers downloaded pictures as well as the built-in ones. An
// empty or unknown id gives the default sprite.
std::string APIController::GetAvatar(const std::string& id) const {
  if (id.empty()) return defaultAvatar;
  for (const auto& a : avatars)
    if (a.ID == id) return a.sprite;
  if (IsSmallDecimal(id)) {
    // Wraps numbers beyond the 15 built-in avatars: an unlisted "17" becomes 2 and gives the
    // sprite at index 2. The size check keeps the index inside a shorter list.
    int n = std::stoi(id) % 15;
    std::string want = std::to_string(n);
    bool listed = std::any_of(avatars.begin(), avatars.end(), [&](const AvatarEntry& a) { return a.ID == want; });
    if (listed && n < static_cast<int>(avatars.size())) return avatars[n].sprite;
  }
  return defaultAvatar;
}

// Until a social picture has been set, this falls back to the sprite of the saved avatar.
std::string APIController::FBAvatar() const {
  if (fbAvatar) return kFBAvatarSprite;
  auto* dc = TryInstance<DataController>();
  return GetAvatar(dc ? dc->PlayerAvatar() : std::string());
}

void APIController::FBAvatar(std::shared_ptr<const engine::Texture2D> picture) {
  fbAvatar = std::move(picture);
  // The picture is kept in fbAvatar even when there is no current world; only registering the
  // sprite needs one.
  if (engine::World::HasCurrent()) engine::PictureSprites::Set(engine::World::Current(), kFBAvatarSprite, fbAvatar);
}

std::string APIController::GetPlayerAvatar() const {
  auto* dc = TryInstance<DataController>();
  if (dc && dc->UseFBAvatar()) return FBAvatar();
  return GetAvatar(dc ? dc->PlayerAvatar() : std::string());
}
