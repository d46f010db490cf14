// The SDK's reply bodies: the login reply (MessagePack), the mail box, error and geo replies
// (JSON) and the server configuration.
#include <vector>

#include "fuzz/FuzzCommon.h"
#include "sdk/VeskRecords.h"
#include "sdk/VeskSerializer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  VeskResponseResolver host;
  ResponseResolver resolver(&host);
  VeskSerializer::Deserialize<LoginResponse>(body, resolver);
  VeskSerializer::Deserialize<std::vector<MailBoxItem>>(body, resolver);
  VeskSerializer::Deserialize<ErrorMessage>(body, resolver);
  VeskSerializer::Deserialize<GeoInfo>(body, resolver);
  // The client reads the configuration reply inside a catch-all.
  try {
    ConfigResponse::FromJson(body);
  } catch (const std::exception&) {
  }
  return 0;
}
