#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace platform {

// Local stand-in for the remote-configuration service. The "server" values are those of
// "remote_config.json" in the persistent folder (a JSON object of key -> text), or the ones a test
// sets; a fetch takes them, an activation makes them current. Without the file every key reads
// as the empty text.
class RemoteConfig {
 public:
  // Completion runs on the main thread; `ok` false means the fetch faulted.
  using FetchDone = std::function<void(bool ok, const std::string& error)>;

  static void FetchAsync(double cacheAgeSeconds, FetchDone done);
  // Makes the last fetched values current; nothing to do without values.
  static void ActivateAsync(std::function<void()> done = nullptr);
  // The remote value of `key`, empty when the service has none.
  static std::string GetString(const std::string& key);
  // Every active value, and a number that changes with each activation.
  static std::map<std::string, std::string> ActiveValues();
  static int ActiveVersion() { return activeVersion_; }
  static void Reset();
  // The cloud SDK's dependency check: the stand-in is always available.
  static bool CheckDependencies();

  // Test scripting: a fetch completes after this many seconds of real time (0: at once;
  // negative: never), faulted when fetchFails is set.
  static inline double fetchDelaySeconds = 0;
  static inline bool fetchFails = false;
  // Activation completes after this many seconds (0: at once; negative: never).
  static inline double activateDelaySeconds = 0;
  // When set, what a fetch takes instead of the file.
  static inline std::optional<std::map<std::string, std::string>> serverValues;
  static constexpr const char* kFileName = "remote_config.json";

 private:
  static inline std::map<std::string, std::string> fetched_, active_;
  static inline int activeVersion_ = 0;
};

}  // namespace platform
