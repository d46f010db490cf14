// A local backend for the game's developer switch --dev-backend: the loopback backend of the
// tests with the replies the game needs to start, and a configuration that names the
// Development environment, so the player is a tester. On request it reports a running
// ranking event or rush race.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/support/DevBackend.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
extern "C" void OnStop(int) { gStop = 1; }

const char* const kUsage = "usage: plumvale_dev_backend [--ranking | --rush [RU01|RU02|RU03|RU04]]";
}  // namespace

int main(int argc, char** argv) {
  DevBackendOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--ranking" && options.race == DevBackendOptions::Race::None) {
      options.race = DevBackendOptions::Race::Ranking;
    } else if (a == "--rush" && options.race == DevBackendOptions::Race::None) {
      options.race = DevBackendOptions::Race::Rush;
      if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
        const std::string type = argv[++i];
        if (type != "RU01" && type != "RU02" && type != "RU03" && type != "RU04") {
          std::fprintf(stderr, "plumvale_dev_backend: unknown race type '%s'\n%s\n", type.c_str(), kUsage);
          return 2;
        }
        options.rushType = type;
      }
    } else {
      std::fprintf(stderr, "%s\n", kUsage);
      return a == "--help" ? 0 : 2;
    }
  }
  std::signal(SIGINT, OnStop);
  std::signal(SIGTERM, OnStop);
  LoopbackBackend backend;
  DevBackend::Serve(backend, options);
  std::printf("%s\n", backend.Origin().c_str());
  std::fflush(stdout);
  while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return 0;
}
