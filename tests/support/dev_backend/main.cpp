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
  backend.Reply("GET", "/api/config", {200, "{\"environment\":1,\"data\":\"{}\",\"enableLogError\":false}"});
  // Logins carry the machine's clock as the server time.
  backend.On("POST", "/api/auth/sdk/login", [](const RecordedRequest&) {
    using namespace std::chrono;
    double now = duration<double>(system_clock::now().time_since_epoch()).count();
    CannedReply c;
    c.body = VeskBackendReplies::LoginReplyBytes("dev-session", UnixSecondsToTicks(now));
    c.contentType = "application/x-msgpack";
    return c;
  });
  std::printf("%s\n", backend.Origin().c_str());
  std::fflush(stdout);
  while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return 0;
}
