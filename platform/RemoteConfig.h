#pragma once
#include <functional>
#include <string>

namespace platform {

// Local stand-in for the remote-configuration service. It holds no remote values: a fetch
// completes at once (successfully) and every key reads as the empty text.
class RemoteConfig {
 public:
  // Completion runs on the main thread; `ok` false means the fetch faulted.
  using FetchDone = std::function<void(bool ok, const std::string& error)>;

  static void FetchAsync(double cacheAgeSeconds, FetchDone done);
  // Makes the last fetched values current; nothing to do without values.
  static void ActivateAsync(std::function<void()> done = nullptr);
  // The remote value of `key`, empty when the service has none.
  static std::string GetString(const std::string& key);
  // The cloud SDK's dependency check: the stand-in is always available.
  static bool CheckDependencies();

  // Test scripting: a fetch completes after this many seconds of real time (0: at once;
  // negative: never), faulted when fetchFails is set.
  static inline double fetchDelaySeconds = 0;
  static inline bool fetchFails = false;
};

}  // namespace platform
