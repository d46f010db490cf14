// A spill file of unsent events ("EventData/<stamp>.jsonl"), replayed to a server that
// refuses it, so the file stays.
#include "engine/World.h"
#include "fuzz/FuzzCommon.h"
#include "sdk/EventFileServices.h"

namespace {
engine::World* world = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  world = new engine::World(engine::WorldConfig{fuzz::ScratchFolder(), PLUMVALE_DATA_DIR, true});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A name that is no time stamp: the file is never dropped as too old.
  fuzz::PutFile("EventData/spill.jsonl", data, size);
  ReadFileService::ReadFiles(
      fuzz::ScratchFolder(), [](const std::vector<EventItem>&, std::function<void(bool)> sent) { sent(false); }, 15,
      nullptr);
  return 0;
}
