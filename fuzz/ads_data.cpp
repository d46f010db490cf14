// "ads_data.dat": the watch records inside a length-prefixed binary string.
#include "ads/AdsController.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  AdsDataCollection records;
  std::string error;
  if (AdsDataFile::Read(bytes, records, error)) {
    // What loaded writes and reads back.
    AdsDataCollection again;
    if (!AdsDataFile::Read(AdsDataFile::Wrap(engine::JsonUtility::ToJson(records)), again, error)) __builtin_trap();
  }
  return 0;
}
