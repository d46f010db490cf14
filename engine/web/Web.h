#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/World.h"

namespace engine {

// One HTTP request of the web layer.
// Percent-encoding of a query value or one path segment: RFC 3986's unreserved characters are
// kept, every other byte (so "/", "?" and "&" too) becomes %XX.
std::string PercentEncode(const std::string& value);

struct WebRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;             // sent when not empty (or always for POST/PUT)
  double timeoutSeconds = 5;    // whole transfer; 0 = no limit
  size_t maxBodyBytes = 0;      // a longer reply body fails the transfer; 0 = no limit
};

// The outcome: either a reply (transportOk, any status) or a transport error (no reply).
struct WebResponse {
  bool transportOk = false;
  long status = 0;
  std::string reason;           // the status line's reason phrase
  std::string body;
  std::string error;            // transport error text (empty when a reply came)
};

// Asynchronous HTTP over libcurl. Transfers run on one worker thread; each completion runs
// on the main thread, in the PreUpdate phase of a later frame of the world that sent it.
class Web : public WorldService {
 public:
  using Done = std::function<void(const WebResponse&)>;
  explicit Web(World& world);
  ~Web() override;

  // Starts the request; returns an id for Cancel. `done` may be empty.
  int Send(WebRequest request, Done done);
  // Drops the completion of a request still in flight.
  void Cancel(int id);
  int InFlight() const;

  // Network reachability as the device reports it; tests switch it off.
  bool IsReachable() const { return reachable_; }
  void SetReachable(bool reachable) { reachable_ = reachable; }

  static Web& Of(World& world) { return world.GetService<Web>(); }
  static Web& Current() { return World::Current().GetService<Web>(); }

  // Runs the completions that have arrived (the frame hook calls it; tests may too).
  void Drain();

 private:
  struct Impl;
  World& world_;
  int hook_ = 0;
  bool reachable_ = true;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
