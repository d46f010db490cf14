/*
 * Talks to the game server's ranking and global leaderboard endpoints and turns the replies into
 * typed records. The two ranking services share Claim, Finishes and PostScore and differ there
 * only in the ranking type they pass, 1 or 2. Players and reward ranges arrive as packed texts
 * that are split at '|'; one that cannot be read is logged and dropped while the rest are kept.
 * Each request needs an existing VeskClient: without one it returns silently and neither callback
 * runs.
 */
#include "sdk/VeskEventTimeline.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "engine/Log.h"
#include "sdk/DomainHelper.h"
#include "sdk/VeskClient.h"
#include "sdk/VeskServices.h"

namespace {

// Keeps empty fields so that positions stay fixed: "a||b" gives "a", "" and "b". Even an empty
// text gives one empty part, so the result has at least one element and callers check the size
// only for the higher indexes.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

template <class Int>
Int ParseInt(const std::string& s) {
  Int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be a number that fits Int: "12" gives 12, while "", "12x", " 12" and a
  // value out of range all give 0.
  if (ec != std::errc() || end != s.data() + s.size()) return 0;
  return v;
}

// A plain decimal: whole values without a fraction.
std::string PlainNumber(double v) {
  // Infinity and NaN have no decimal form to put in a query, so they become 0.
  if (!std::isfinite(v)) return "0";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string s(buf, ec == std::errc() ? end : buf);
  // Zeros are cut only when there is a decimal point; without this test 100 would shrink to 1.
  if (s.find('.') != std::string::npos) {
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

const std::string& GameHost() { return DomainHelper::domainGame; }

template <class Raw>
std::vector<Raw> ReadArray(const std::string& text) {
  // An empty body counts as an empty list and is not handed to the JSON parser.
  if (text.empty()) return {};
  return JsonHelper::ArrayFromJson<Raw>(text);
}

// A claim succeeds only when the body is exactly "1". Any other body, or none, reaches the error
// callback as code 200 with an empty message, so a handler must not read 200 as success. The same
// callback also goes to Send.
void Claim(int rankingType, const std::string& eventId, std::function<void()> onSuccess,
           VeskErrorCallback errorCallback) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  std::string url = GameHost() + "/api/sdk/ranking/claim/" + VeskUrl::Escape(eventId) +
                    "?rankingType=" + std::to_string(rankingType);
  c->Send<std::string>(
      RequestInfo(url, "GET"),
      [onSuccess, errorCallback](const std::optional<std::string>& reply) {
        if (reply && *reply == "1") {
          if (onSuccess) onSuccess();
        } else if (errorCallback) {
          errorCallback(200, "");
        }
      },
      errorCallback, true);
}

void Finishes(int rankingType, std::function<void(const std::vector<VeskRanking::EventFinishedData>&)> onComplete,
              VeskErrorCallback errorCallback) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  c->Send<std::string>(
      RequestInfo(GameHost() + "/api/sdk/ranking/finishes?rankingType=" + std::to_string(rankingType), "GET"),
      [onComplete](const std::optional<std::string>& text) {
        std::vector<VeskRanking::EventFinishedData> out;
        for (const auto& raw : ReadArray<VeskRanking::EventFinishedRawData>(text.value_or("")))
          out.push_back(VeskRanking::Convert(raw));
        // Called for an empty list too, so the caller learns that nothing has finished.
        if (onComplete) onComplete(out);
      },
      errorCallback, true);
}

// The plain score post, behind the shared throttle: a post inside the window waits (the
// latest score of the service replaces an earlier one) and goes out when the window opens.
void PostScore(int rankingType, const std::string& eventId, int score) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  // Holds copies of its values and looks the client up again when it runs, since a parked post
  // runs after PostScore has returned and the client may be gone by then.
  auto send = [rankingType, eventId, score] {
    auto* client = VeskClient::GetInstance();
    if (!client) return;
    RequestInfo request(GameHost() + "/api/sdk/ranking/updatescore?rankingType=" + std::to_string(rankingType), "POST");
    client->GetRequestResolver().ResolveJson(request, VeskRanking::EventScoreUpdateData{eventId, score});
    request.SetContentType("application/json");
    client->Send<std::string>(std::move(request), nullptr, nullptr, true);
    // The window restarts once the post is handed over, without waiting for the reply.
    client->ResetTimeSendScore();
  };
  // Waiting posts are kept per ranking type although the window is common, so a type 1 post can
  // make a type 2 post wait but does not replace it.
  std::string service = "ranking" + std::to_string(rankingType);
  if (!c->IsAllowSendScore()) {
    c->ParkScore(service, send);
    return;
  }
  // Empties this service's waiting slot before sending; otherwise an older score, say 10, could
  // still go out after the newer 20 sent here.
  c->ParkScore(service, nullptr);
  send();
}

}  // namespace

namespace VeskRanking {

RewardTopData ParseRange(const RewardTopRawData& raw) {
  auto parts = Split(raw.topRange, '|');
  // Parts after the second are ignored: "1|3" and "1|3|9" both give the ranks 1 to 3.
  if (parts.size() < 2) throw std::runtime_error("reward range without a second part: " + raw.topRange);
  RewardTopData out;
  out.fromTop = ParseInt<int32_t>(parts[0]);
  out.toTop = ParseInt<int32_t>(parts[1]);
  out.reward = raw.reward;
  return out;
}

UserData ParseUserRow(const std::string& row) {
  auto parts = Split(row, '|');
  if (parts.size() < 4) throw std::runtime_error("leaderboard row with fewer than four fields: " + row);
  UserData u;
  u.userId = parts[0];
  u.userName = parts[1];
  u.avatar = parts[2];
  u.score = ParseInt<int32_t>(parts[3]);
  // Only the number of fields counts, not the content of the fifth: "u7|Ann|pic|120" is another
  // player's row, while "u7|Ann|pic|120|" is the player's own.
  u.isSelf = parts.size() > 4;
  return u;
}

std::vector<UserData> ParseUserRows(const std::vector<std::string>& rows) {
  std::vector<UserData> out;
  for (const auto& row : rows) {
    // The try sits inside the loop, so a bad row costs only itself and the others keep their
    // order.
    try {
      out.push_back(ParseUserRow(row));
    } catch (const std::exception& e) {
      engine::Log::Warning(std::string("ranking: row skipped: ") + e.what());
    }
  }
  return out;
}

EventData Convert(const EventRawData& raw) {
  // Filled by position, so the order must match the fields of EventData; swapping endTime and
  // endClaimTime would still compile. The rewards start empty and are added below.
  EventData d{raw.id, raw.scoreType, raw.triggerPoint, raw.eventType, raw.endTime, raw.endClaimTime,
              raw.milestones, raw.eventName, {}};
  for (const auto& r : raw.rewards) {
    try {
      d.rewards.push_back(ParseRange(r));
    } catch (const std::exception& e) {
      engine::Log::Warning(std::string("ranking: reward range skipped: ") + e.what());
    }
  }
  return d;
}

EventFinishedData Convert(const EventFinishedRawData& raw) {
  return EventFinishedData{raw.id, raw.top, raw.reward, raw.milestones, ParseUserRows(raw.topPlayerRawDatas)};
}

}  // namespace VeskRanking

// --- timeline (type 1) ---

void VeskEventTimeline::GetActiveEventsData(double ratingPoint,
                                            std::function<void(const std::vector<EventData>&)> onComplete,
                                            VeskErrorCallback errorCallback) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  // The body is requested as plain text and parsed in the handler, which lets an empty one count
  // as no events.
  c->Send<std::string>(
      RequestInfo(GameHost() + "/api/sdk/ranking/events?rankingType=1&ratingPoint=" + PlainNumber(ratingPoint), "GET"),
      [onComplete](const std::optional<std::string>& text) {
        std::vector<EventData> out;
        for (const auto& raw : ReadArray<VeskRanking::EventRawData>(text.value_or("")))
          out.push_back(VeskRanking::Convert(raw));
        if (onComplete) onComplete(out);
      },
      errorCallback, true);
}

void VeskEventTimeline::GetFinishEvents(std::function<void(const std::vector<EventFinishedData>&)> onComplete,
                                        VeskErrorCallback errorCallback) {
  Finishes(1, std::move(onComplete), std::move(errorCallback));
}

void VeskEventTimeline::UpdateScore(const std::string& eventId, int score) { PostScore(1, eventId, score); }

void VeskEventTimeline::UpdateScoreAndGetLeaderBoard(const std::string& eventId, int score,
                                                     std::function<void(const std::vector<UserData>&)> onComplete,
                                                     VeskErrorCallback errorCallback) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  // The score travels in the query and goes out at once, without asking the throttle that
  // UpdateScore passes through. The reply is a JSON array of packed player rows.
  std::string url = GameHost() + "/api/sdk/ranking/leaderboard/" + VeskUrl::Escape(eventId) +
                    "?score=" + std::to_string(score) + "&rankingType=1";
  c->Send<std::string>(
      RequestInfo(url, "POST"),
      [onComplete](const std::optional<std::string>& text) {
        auto rows = ReadArray<std::string>(text.value_or(""));
        if (onComplete) onComplete(VeskRanking::ParseUserRows(rows));
      },
      errorCallback, true);
}

void VeskEventTimeline::ClaimReward(const std::string& eventId, std::function<void()> onSuccess,
                                    VeskErrorCallback errorCallback) {
  Claim(1, eventId, std::move(onSuccess), std::move(errorCallback));
}

// --- progress (type 2) ---

void VeskEventProgress::GetEventData(const std::string& triggerPoint, std::function<void(const EventData&)> onEventExist,
                                     VeskErrorCallback errorCallback) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  c->Send<VeskRanking::EventRawData>(
      RequestInfo(GameHost() + "/api/sdk/ranking/events?rankingType=2&triggerPoint=" + VeskUrl::Escape(triggerPoint),
                  "GET"),
      [onEventExist](const std::optional<VeskRanking::EventRawData>& raw) {
        // A reply without a record ends quietly: neither callback is called here, so a caller must
        // not depend on hearing back.
        if (!raw) return;
        if (onEventExist) onEventExist(VeskRanking::Convert(*raw));
      },
      errorCallback, true);
}

void VeskEventProgress::GetFinishEvents(std::function<void(const std::vector<EventFinishedData>&)> onComplete,
                                        VeskErrorCallback errorCallback) {
  Finishes(2, std::move(onComplete), std::move(errorCallback));
}

void VeskEventProgress::UpdateScore(const std::string& eventId, int score) { PostScore(2, eventId, score); }

void VeskEventProgress::ClaimReward(const std::string& eventId, std::function<void()> onSuccess,
                                    VeskErrorCallback errorCallback) {
  Claim(2, eventId, std::move(onSuccess), std::move(errorCallback));
}

// --- global leaderboard ---

VeskLeaderboard::LeaderboardItem VeskLeaderboard::ParseRow(const std::string& row) {
  auto parts = Split(row, '|');
  if (parts.size() < 6) throw std::runtime_error("leaderboard row with fewer than six fields: " + row);
  // The user id is the third field here but the first in a ranking row. The score is 64-bit:
  // 3000000000 is kept, whereas ParseUserRow would turn it into 0.
  LeaderboardItem item{parts[0], parts[1], parts[2], parts[3], parts[4], ParseInt<int64_t>(parts[5]), false};
  // The mark depends on the content of the seventh field, unlike ParseUserRow, where the presence
  // of the extra field is enough.
  item.isSelf = parts.size() > 6 && parts[6] == "0";
  return item;
}

VeskLeaderboard::LeaderboardInfo VeskLeaderboard::Convert(const LeaderboardInfoRaw& raw) {
  // Also filled by position; the closing empty list receives the parsed rows in the server's
  // order.
  LeaderboardInfo info{raw.username, raw.avatar, raw.countryCode, raw.countryName, raw.score, raw.rank, raw.limit, {}};
  for (const auto& row : raw.leaderboard) {
    try {
      info.leaderboard.push_back(ParseRow(row));
    } catch (const std::exception& e) {
      engine::Log::Warning(std::string("leaderboard: row skipped: ") + e.what());
    }
  }
  return info;
}

void VeskLeaderboard::GetLeaderBoardGlobal(std::function<void(const LeaderboardInfo&)> onComplete,
                                           VeskErrorCallback errorCallback) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  c->Send<LeaderboardInfoRaw>(
      RequestInfo(GameHost() + "/api/leaderboard/global", "GET"),
      [onComplete, errorCallback](const std::optional<LeaderboardInfoRaw>& raw) {
        if (!raw) {
          // This 500 is set on the client for a reply that gave no record, so it need not be an
          // HTTP status.
          if (errorCallback) errorCallback(500, "unreadable leaderboard reply");
          return;
        }
        if (onComplete) onComplete(Convert(*raw));
      },
      errorCallback, true);
}

// Posts directly, with no throttle or parking, so two calls in a row make two requests.
void VeskLeaderboard::UpdateScore(int64_t score, std::function<void()> onComplete, VeskErrorCallback errorCallback) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  RequestInfo request(GameHost() + "/api/leaderboard/update", "POST");
  c->GetRequestResolver().ResolveJson(request, LeaderboardUpdateScoreRequest{score});
  request.SetContentType("application/json");
  c->Send<std::string>(
      std::move(request),
      [onComplete, errorCallback](const std::optional<std::string>& reply) {
        // Same rule as in Claim: only the body "1" is success, and other bodies report code 200.
        if (reply && *reply == "1") {
          if (onComplete) onComplete();
        } else if (errorCallback) {
          errorCallback(200, "");
        }
      },
      errorCallback, true);
}
