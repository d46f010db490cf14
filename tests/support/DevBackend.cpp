/*
 * Gives a loopback HTTP server the replies the game needs to log in, read the configuration and
 * the time, and run one race against made-up rivals. Serve registers the default replies first and
 * its own routes after them, then the race routes when a race is chosen. The two routes that take
 * a score share one Board: TakeScore raises the player's score and Rows builds the ranking from
 * it. The PNG helpers write a picture that has a header but no pixels.
 */
#include "tests/support/DevBackend.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/JsonUtility.h"
#include "platform/SignInProviders.h"
#include "sdk/VeskTypes.h"

namespace {

struct Rival {
  std::string id, name, avatar;
  int score;
};

// The made-up players of one race and the player's score as last posted.
struct Board {
  // TakeScore and Rows each lock it themselves, so neither may be called with it held. The rivals
  // are set before the routes exist; only the score changes later.
  std::mutex mutex;
  std::vector<Rival> rivals;  // best first
  int playerScore = 0;
};

const char* const kNames[] = {"Mira", "Tobias", "Ayla", "Jonas", "Keiko", "Luca", "Noor", "Emil", "Sanne",
                              "Rafael", "Ines", "Pavel", "Greta", "Omar", "Lotte", "Yusuf", "Hanna", "Milo",
                              "Zofia", "Arjun", "Freya", "Dario", "Elin", "Kofi", "Marta", "Sven", "Leila",
                              "Bram", "Ida"};

// Gives thirteen digits for i from 0 to 99: SocialId(3) is 1000000000003. The length sets these
// ids apart from the avatar numbers 0 to 14, which PictureIds drops.
std::string SocialId(int i) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "10000000000%02d", i);
  return buf;
}

// Scores step down by 85 from 2600, which gives Rows the best-first order it relies on. kNames has
// 29 entries and is indexed without a check, so kRankingRivals must not exceed 29.
std::vector<Rival> RankingRivals() {
  std::vector<Rival> out;
  for (int i = 0; i < DevBackend::kRankingRivals; ++i) {
    // Rivals 0, 3, 6 and so on get a picture id, the others a number: rival 2 gets 14 % 15 = 14.
    // Rivals 1 and 4 are overwritten below, and neither is a multiple of 3, so no picture id is
    // lost.
    std::string avatar = i % 3 == 0 ? SocialId(i) : std::to_string((i * 7) % 15);
    if (i == 1) avatar = DevBackend::kBrokenPictureId;
    if (i == 4) avatar = DevBackend::kHugePictureId;
    out.push_back({"dev-rival-" + std::to_string(i), kNames[i], avatar, 2600 - i * 85});
  }
  return out;
}

std::vector<Rival> RushRivals() {
  return {{"dev-racer-0", "Keiko", SocialId(40), 880},
          {"dev-racer-1", "Bram", "6", 640},
          {"dev-racer-2", "Noor", SocialId(41), 420},
          {"dev-racer-3", "Emil", "11", 150}};
}

uint32_t Crc32(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    // Subtracting the low bit from 0 gives all ones when it is set and 0 when it is not, so the
    // polynomial is mixed in only when a 1 is shifted out.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

void Be32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
}

// The length counts the data alone, while the checksum covers type and data. An IHDR with its 13
// data bytes thus takes 4 + 4 + 13 + 4 = 25 bytes.
std::string Chunk(const std::string& type, const std::string& data) {
  std::string out;
  Be32(out, static_cast<uint32_t>(data.size()));
  out += type + data;
  Be32(out, Crc32(type + data));
  return out;
}

std::string RewardsJson(DevBackendOptions::Race race) {
  struct Row {
    const char* range;
    const char* reward;
  };
  std::vector<Row> rows;
  if (race == DevBackendOptions::Race::Ranking)
    rows = {{"1|1", R"({"Gem":100,"Coin":3000})"},
            {"2|3", R"({"Gem":50,"Coin":1500})"},
            {"4|10", R"({"Gem":20,"Coin":800})"},
            {"11|20", R"({"Coin":400})"},
            {"21|50", R"({"Coin":200})"}};
  else
    rows = {{"1|1", R"({"Gem":30,"Coin":1000})"},
            {"2|2", R"({"Gem":20})"},
            {"3|3", R"({"Gem":10})"},
            {"4|5", R"({"Coin":300})"}};
  auto out = engine::OrderedJson::array();
  // The reward stays JSON text inside a string field; it is not nested as an object.
  for (const auto& r : rows) out.push_back({{"topRange", r.range}, {"reward", r.reward}});
  return out.dump();
}

// The rows by place, the player's marked by a fifth field; the player goes above rivals it ties.
std::string Rows(Board& board) {
  std::lock_guard<std::mutex> lock(board.mutex);
  auto out = engine::OrderedJson::array();
  bool placed = false;
  auto player = [&] {
    out.push_back("dev-player|Player|default|" + std::to_string(board.playerScore) + "|1");
    placed = true;
  };
  for (const auto& r : board.rivals) {
    // The flag lets the player in once, before the first rival it equals or beats. In the rush
    // race a score of 640 lands above Bram and below Keiko, in second place; a score under 150
    // passes the whole loop and is appended after it.
    if (!placed && board.playerScore >= r.score) player();
    out.push_back(r.id + "|" + r.name + "|" + r.avatar + "|" + std::to_string(r.score));
  }
  if (!placed) player();
  return out.dump();
}

void TakeScore(Board& board, int score) {
  std::lock_guard<std::mutex> lock(board.mutex);
  // Keeps the best score posted: 500 followed by 300 stays 500, so a late or repeated post cannot
  // lower it.
  board.playerScore = std::max(board.playerScore, score);
}

}  // namespace

std::vector<std::string> DevBackend::PictureIds(DevBackendOptions::Race race) {
  std::vector<std::string> out;
  const auto rivals = race == DevBackendOptions::Race::Rush ? RushRivals() : RankingRivals();
  for (const auto& r : rivals)
    if (r.avatar.size() > 2 && r.avatar != kBrokenPictureId && r.avatar != kHugePictureId) out.push_back(r.avatar);
  return out;
}

// With no pixel data the result is 8 + 25 + 12 = 45 bytes whatever size it claims. At 60000 x
// 60000 with 4 bytes a pixel, decoding it would ask for 14.4 GB.
std::string DevBackend::PngHeaderOnly(int width, int height) {
  std::string ihdr;
  Be32(ihdr, static_cast<uint32_t>(width));
  Be32(ihdr, static_cast<uint32_t>(height));
  // The explicit length keeps the zero bytes; without it the string would end after the first two.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlace
  return std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", ihdr) + Chunk("IEND", "");
}

void DevBackend::Serve(LoopbackBackend& backend, const DevBackendOptions& options) {
  std::function<double()> now = options.now;
  if (!now) now = [] {
      using namespace std::chrono;
      return duration<double>(system_clock::now().time_since_epoch()).count();
    };
  VeskBackendReplies::ServeDefaults(backend);
  // The configuration echoes this backend as the host of every role.
  std::string hosts;
  for (const char* role : {"game", "veskProd", "veskDev", "sso", "ads", "veskAnalytic", "veskSessionTime"})
    hosts += std::string(hosts.empty() ? "" : ",") + "\"" + role + "\":\"" + backend.Origin() + "\"";
  // The data field is JSON inside a JSON string, hence the escaped quotes: a cheatDay of 3 is sent
  // as "{\"CheatDay\":3}".
  const std::string data = options.cheatDay != 0 ? "{\\\"CheatDay\\\":" + std::to_string(options.cheatDay) + "}" : "{}";
  backend.Reply("GET", "/api/config",
                {200, "{\"environment\":1,\"data\":\"" + data + "\",\"enableLogError\":false,\"domains\":{" + hosts + "}}"});
  // Logins and the time service carry the server clock.
  backend.On("POST", "/api/auth/sdk/login", [now](const RecordedRequest&) {
    CannedReply c;
    // The clock is read for each request, so a login after the clock has moved carries the new
    // time.
    c.body = VeskBackendReplies::LoginReplyBytes("dev-session", UnixSecondsToTicks(now()));
    c.contentType = "application/x-msgpack";
    return c;
  });
  backend.On("GET", "/api/time/utctime", [now](const RecordedRequest&) {
    return CannedReply{200, std::to_string(UnixSecondsToTicks(now())), "text/plain"};
  });
  backend.Reply("GET", "/api/sdk/ranking/finishes", {200, "[]"});
  backend.Reply("POST", "/api/user/set", {200, "1", "text/plain"});
  InhouseAdsReplies::Serve(backend, {});

  if (options.race == DevBackendOptions::Race::None) {
    backend.Reply("GET", "/api/sdk/ranking/events", {200, "[]"});
    return;
  }
  const bool rush = options.race == DevBackendOptions::Race::Rush;
  const std::string id = rush ? kRushEventId : kRankingEventId;
  // The handlers outlive this call, so they hold the board by shared pointer, and a score posted
  // on one route shows in the rows of the other.
  auto board = std::make_shared<Board>();
  board->rivals = rush ? RushRivals() : RankingRivals();
  const std::string rewards = RewardsJson(options.race);
  const std::string scoreType = rush ? options.rushType : "TR01";
  const std::string milestones = rush ? "[1,2,3,4,5]" : "[1,2,3,10,20]";
  // The event ends three days after each reply's moment.
  backend.On("GET", "/api/sdk/ranking/events", [=](const RecordedRequest&) {
    const int64_t end = UnixSecondsToTicks(now() + 3 * 86400.0);
    // The milestones are sent as text, while the rewards are parsed back so that they go out as a
    // real array.
    engine::OrderedJson e{{"id", id},
                          {"scoreType", scoreType},
                          {"triggerPoint", ""},
                          {"eventType", 1},
                          {"endTime", end},
                          {"endClaimTime", end + 864000000000LL},  // a day later
                          {"milestones", milestones},
                          {"eventName", rush ? "Tester rush race" : "Tester ranking"},
                          {"rewards", engine::OrderedJson::parse(rewards)}};
    return CannedReply{200, engine::OrderedJson::array({e}).dump()};
  });
  backend.On("POST", std::string("/api/sdk/ranking/leaderboard/") + id, [board](const RecordedRequest& r) {
    // Taken before the rows are built, so the reply already ranks the new score. Text that is not
    // a number reads as 0, which leaves the stored score as it was.
    TakeScore(*board, std::atoi(r.Param("score").c_str()));
    return CannedReply{200, Rows(*board)};
  });
  backend.On("POST", "/api/sdk/ranking/updatescore", [board](const RecordedRequest& r) {
    // A body that does not parse, or has no whole-number score, changes nothing and still gets a
    // 200.
    try {
      auto j = engine::OrderedJson::parse(r.body);
      if (j.is_object() && j.contains("score") && j["score"].is_number_integer()) TakeScore(*board, j["score"].get<int>());
    } catch (const std::exception&) {
    }
    return CannedReply{200, ""};
  });
  // The rivals' pictures, and the two that must fall back to the default avatar.
  for (const auto& picture : PictureIds(options.race)) {
    std::string png = platform::SocialSignIn::MakePicture(picture, 100);
    backend.Reply("GET", "/graph/" + picture + "/picture", {200, png, "image/png"});
  }
  if (!rush) {
    // Declared as a PNG although the body is HTML, so the content type alone does not give it
    // away.
    backend.Reply("GET", std::string("/graph/") + kBrokenPictureId + "/picture",
                  {200, "<html>not a picture</html>", "image/png"});
    backend.Reply("GET", std::string("/graph/") + kHugePictureId + "/picture",
                  {200, PngHeaderOnly(60000, 60000), "image/png"});
  }
}
