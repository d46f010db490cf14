// The in-house ads: the campaign and configuration replies, the slot store read back from the
// preference file, and the check of a downloaded creative.
#include "fuzz/FuzzCommon.h"
#include "sdk/AdInhouseController.h"
#include "sdk/VeskAds.h"
#include "sdk/VeskSerializer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  VeskResponseResolver host;
  ResponseResolver resolver(&host);
  if (auto c = VeskSerializer::Deserialize<Campaign>(body, resolver))
    for (const auto& item : c->ads) AdInhouseController::CacheName(item);
  VeskSerializer::Deserialize<VeskAds::AdsConfig>(body, resolver);
  try {
    VeskAdsStore::FromJson(body, "/nonexistent/adinhouse");
  } catch (const std::exception&) {
  }
  AdInhouseController::IsAcceptedCreative(1, body);
  AdInhouseController::IsAcceptedCreative(6, body);
  return 0;
}
