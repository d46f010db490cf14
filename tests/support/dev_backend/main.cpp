// A local backend for the game's developer switch --dev-backend: the loopback backend of the
// tests with the replies the game needs to start, and a configuration that names the
// Development environment, so the player is a tester.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "sdk/VeskTypes.h"
#include "tests/support/LoopbackBackend.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
extern "C" void OnStop(int) { gStop = 1; }
}  // namespace

int main() {
  std::signal(SIGINT, OnStop);
  std::signal(SIGTERM, OnStop);
  LoopbackBackend backend;
  VeskBackendReplies::ServeDefaults(backend);
  // The configuration echoes this backend as the host of every role.
  std::string hosts;
  for (const char* role : {"game", "veskProd", "veskDev", "sso", "ads", "veskAnalytic", "veskSessionTime"})
    hosts += std::string(hosts.empty() ? "" : ",") + "\"" + role + "\":\"" + backend.Origin() + "\"";
  backend.Reply("GET", "/api/config",
                {200, "{\"environment\":1,\"data\":\"{}\",\"enableLogError\":false,\"domains\":{" + hosts + "}}"});
  // Logins carry the machine's clock as the server time.
  backend.On("POST", "/api/auth/sdk/login", [](const RecordedRequest&) {
    using namespace std::chrono;
    double now = duration<double>(system_clock::now().time_since_epoch()).count();
    CannedReply c;
    c.body = VeskBackendReplies::LoginReplyBytes("dev-session", UnixSecondsToTicks(now));
    c.contentType = "application/x-msgpack";
    return c;
  });
  backend.On("GET", "/api/time/utctime", [](const RecordedRequest&) {
    using namespace std::chrono;
    double now = duration<double>(system_clock::now().time_since_epoch()).count();
    return CannedReply{200, std::to_string(UnixSecondsToTicks(now)), "text/plain"};
  });
  // No ranking or rush race runs; profile updates are taken; no in-house ad campaign.
  backend.Reply("GET", "/api/sdk/ranking/events", {200, "[]"});
  backend.Reply("GET", "/api/sdk/ranking/finishes", {200, "[]"});
  backend.Reply("POST", "/api/user/set", {200, "1", "text/plain"});
  InhouseAdsReplies::Serve(backend, {});
  std::printf("%s\n", backend.Origin().c_str());
  std::fflush(stdout);
  while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return 0;
}
