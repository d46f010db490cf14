/*
 * Exercises the SDK from the keyboard and two buttons, and reports results to the log and three
 * labels. Awake subscribes to the client's login, error and maintenance events, and OnDestroy
 * removes those handlers by the ids kept in between. A login triggers the level logs. Update
 * passes pressed keys to OnKey, which sends scores, queries events, claims rewards or runs a
 * duration watch. Replies arrive through callbacks, so those that need the component hold a Ref
 * and check it first.
 */
#include "devtools/samples/VeskSample.h"

#include <nlohmann/json.hpp>

#include "engine/JsonUtility.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "sdk/AppInfo.h"
#include "sdk/VeskAnalytics.h"
#include "sdk/VeskClient.h"
#include "sdk/VeskDuration.h"
#include "sdk/VeskEventTimeline.h"

namespace {

// Control keys use their ASCII codes, 27, 8 and 13, and letters their lower-case characters, which
// is why OnKey can switch on 's' and 'e'.
constexpr int kEscape = 27, kBackspace = '\b', kReturn = '\r';

// Does nothing when the label was not assigned or no longer exists, so callers need no check of
// their own.
void Set(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (auto* text = t.Get()) text->text = s;
}

std::string EventJson(const VeskRanking::EventData& e) {
  return nlohmann::json{{"id", e.id}, {"eventType", e.eventType}, {"triggerPoint", e.triggerPoint},
                        {"endTime", e.endTime}, {"eventName", e.eventName}}
      .dump();
}

std::string UsersJson(const std::vector<VeskRanking::UserData>& rows) {
  // Starting from an explicit array makes an empty list print as [] rather than null.
  nlohmann::json out = nlohmann::json::array();
  for (const auto& u : rows) out.push_back({{"userId", u.userId}, {"userName", u.userName}, {"score", u.score}});
  return out.dump();
}

}  // namespace

void VeskSample::Awake() {
  // The handlers sit in static events of the client, outside this object, so they capture a Ref
  // rather than the bare this pointer.
  engine::Ref<VeskSample> self(this);
  login_ = VeskClient::OnLoginSuccess.Add([self] {
    auto* s = self.Get();
    VeskClient* client = VeskClient::GetInstance();
    if (!s || !client) return;
    // The login info may be absent even after a login; the status then ends with an empty id.
    Set(s->txtStatus, "Login Success: " + (client->loginInfo ? client->loginInfo->deviceId : std::string()));
    if (auto d = client->GetInstallDate()) engine::Log::Info("installDate: " + std::to_string(*d));
    s->LevelSample();
  });
  error_ = VeskClient::OnApiError.Add([self](const std::string&, int64_t, const std::string& message) {
    // Logged before the component check, so the message reaches the log even when there is no
    // label to show it.
    engine::Log::Error(message);
    if (auto* s = self.Get()) Set(s->txtError, message);
  });
  maintain_ = VeskClient::OnMaintain.Add([](const std::string& message) { engine::Log::Info("Main tain: " + message); });
  engine::Log::Info("Platform: Linux");
}

void VeskSample::OnDestroy() {
  VeskClient::OnLoginSuccess.Remove(login_);
  VeskClient::OnApiError.Remove(error_);
  VeskClient::OnMaintain.Remove(maintain_);
}

// Sends four logs: a start and then a win for each of the two levels, so a win always follows its
// own start.
void VeskSample::LevelSample() {
  for (const char* level : {"1_1_1", "1_2_1"}) {
    VeskAnalytics::LevelLog(level, LevelTrackingStatus::start, "A", "2");
    VeskAnalytics::LevelLog(level, LevelTrackingStatus::win, "A", "2");
  }
}

// Covers both flow directions for gem, energy and coin, then one ad impression and the show, click
// and view actions of a rewarded video. All values are fixed samples, so each click sends the same
// ten records.
void VeskSample::SendEvent() {
  VeskAnalytics::ResourceLog("1_1_1", FlowType::spend, "gem", "map_1", "buy_item_t_01", 5, "A", "2");
  VeskAnalytics::ResourceLog("1_2_1", FlowType::earn, "gem", "map_1", "ads_relax", 5, "A", "2");
  VeskAnalytics::ResourceLog("1_3_1", FlowType::spend, "energy", "map_1", "r_04", 6, "A", "2");
  VeskAnalytics::ResourceLog("1_4_1", FlowType::earn, "energy", "map_1", "r_46", 50, "A", "2");
  VeskAnalytics::ResourceLog("1_5_1", FlowType::spend, "coin", "map_1", "decoration_d_03", 200, "A", "2");
  VeskAnalytics::ResourceLog("1_6_1", FlowType::earn, "coin", "map_1", "b_2", 20, "A", "2");
  engine::Log::Info("Write AdsLog");
  VeskAnalytics::AdImpressionLog("1_1_1", AdPlatform::Ironsource, "facebook", "rewarded_video", 0.018829);
  VeskAnalytics::AdsLog("1_1_1", AdType::videoReward, "pearl_gem", "", "", AdActionType::show);
  VeskAnalytics::AdsLog("1_2_1", AdType::videoReward, "pearl_gem", "", "", AdActionType::click);
  VeskAnalytics::AdsLog("1_3_1", AdType::videoReward, "pearl_gem", "", "", AdActionType::view);
}

void VeskSample::OnClickCheckJson() {
  try {
    AppInfo info;
    info.packageName = "sample.package";
    const std::string text = engine::JsonUtility::ToJson(info);
    // Empty output and an exception both count as failure but give different texts, so the label
    // tells which one happened.
    Set(txtJsonStatus, text.empty() ? "Parser fail" : "Parser success");
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    engine::Log::Error("(no stack trace)");
    Set(txtJsonStatus, "Parser fail exception");
  }
}

// The list order is the priority, and the first handled key ends the frame's work. With Escape and
// 's' pressed in the same frame, only Escape acts.
void VeskSample::Update() {
  for (int key : {kEscape, kBackspace, kReturn, static_cast<int>('s'), static_cast<int>('e')})
    if (engine::Input::GetKeyDown(key) && OnKey(key)) return;
}

bool VeskSample::OnKey(int key) {
  VeskClient* client = VeskClient::GetInstance();
  switch (key) {
    case kEscape:
      // The backend app id is the sample's progress event.
      if (client) VeskEventProgress::UpdateScore(client->GetAppId(), score);
      // Rises after the send, so the first press reports 700 and the next 701. It also rises when
      // there is no client and nothing was sent.
      ++score;
      return true;
    case kBackspace:
      VeskEventProgress::GetEventData(
          "level7", [](const VeskRanking::EventData& e) { engine::Log::Info("Event Progress " + EventJson(e)); }, nullptr);
      // Chained requests: for each active event the reply brings, a score of 250 is posted and the
      // returned rows are logged. The progress query above runs independently of it.
      VeskEventTimeline::GetActiveEventsData(
          20,
          [](const std::vector<VeskRanking::EventData>& events) {
            for (const auto& e : events) {
              engine::Log::Info(EventJson(e));
              VeskEventTimeline::UpdateScoreAndGetLeaderBoard(
                  e.id, 250, [](const std::vector<VeskRanking::UserData>& rows) { engine::Log::Info(UsersJson(rows)); },
                  nullptr);
            }
          },
          nullptr);
      return true;
    case kReturn: {
      engine::Ref<VeskSample> self(this);
      // Builds the reply handler for either service. The flag is fixed when the handler is made,
      // so each id is claimed from the service that listed it.
      auto claimAll = [self](bool timeline) {
        return [self, timeline](const std::vector<VeskRanking::EventFinishedData>& finished) {
          for (const auto& f : finished) {
            engine::Log::Info(nlohmann::json{{"id", f.id}, {"top", f.top}, {"reward", f.reward}}.dump());
            auto ok = [] { engine::Log::Info("Claim reward succeeded"); };
            auto fail = [](int64_t, const std::string&) { engine::Log::Info("Claim reward failed"); };
            if (timeline)
              VeskEventTimeline::ClaimReward(f.id, ok, fail);
            else
              VeskEventProgress::ClaimReward(f.id, ok, fail);
            // Queues a second claim whatever the first one returns, and only while the component
            // still exists to own the routine.
            if (auto* s = self.Get()) s->StartRoutine(s->ClaimAgainLater(f.id, timeline));
          }
        };
      };
      VeskEventProgress::GetFinishEvents(claimAll(false), nullptr);
      VeskEventTimeline::GetFinishEvents(claimAll(true), nullptr);
      return true;
    }
    case 's':
      // Start and stop must use the same watch name, here "map_1".
      DurationWatcher::StartWatch("map_1");
      return true;
    case 'e':
      engine::Log::Info("Duration: " + std::to_string(DurationWatcher::StopWatch("map_1")));
      return true;
    default:
      return false;
  }
}

// Takes the id by value because the routine outlives the reply list it came from; a reference
// would dangle after the wait. The wait counts scaled game time, not real time.
engine::Routine VeskSample::ClaimAgainLater(std::string eventId, bool timeline) {
  co_await engine::WaitForSeconds(3);
  auto ok = [] { engine::Log::Info("Claim reward succeeded"); };
  auto fail = [](int64_t, const std::string&) { engine::Log::Info("Claim reward failed"); };
  if (timeline)
    VeskEventTimeline::ClaimReward(eventId, ok, fail);
  else
    VeskEventProgress::ClaimReward(eventId, ok, fail);
}
