// The preference file ("prefs.json" in the persistent folder).
#include "engine/Prefs.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PutFile("prefs.json", data, size);
  engine::Prefs prefs(fuzz::ScratchFolder());
  // One key is read as integer, float and string, so the typed getters all meet whatever value the
  // input stored under it.
  prefs.GetIntValue("k");
  prefs.GetFloatValue("k");
  prefs.GetStringValue("k");
  return 0;
}
