// A stored login of an earlier day ("LoginData/<date>.jsonl"), replayed to a server that
// refuses it, so the file stays.
#include "engine/World.h"
#include "fuzz/FuzzCommon.h"
#include "sdk/LoginServices.h"

namespace {
engine::World* world = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  world = new engine::World(engine::WorldConfig{fuzz::ScratchFolder(), PLUMVALE_DATA_DIR, true});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PutFile("LoginData/2001-01-01.jsonl", data, size);
  ReadLoginService::ReadFile(
      fuzz::ScratchFolder(), [](const LoginInfo& info, std::function<void(bool)> sent) {
        (void)info.IsValid();
        sent(false);
      },
      nullptr);
  return 0;
}
