#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/World.h"

namespace platform {

// Local stand-in for the operating system's run-time permissions. On the desktop every
// permission is granted unless a test denies it; requests are recorded.
class Permissions : public engine::WorldService {
 public:
  explicit Permissions(engine::World&) {}
  static Permissions& Get();
  bool HasUserAuthorizedPermission(const std::string& permission) const;
  // Asks the user; the stand-in grants it when `grantOnRequest` is set.
  void RequestUserPermission(const std::string& permission);

  void Deny(const std::string& permission) { denied_.insert(permission); }
  void Grant(const std::string& permission) { denied_.erase(permission); }
  bool grantOnRequest = false;
  const std::vector<std::string>& Requests() const { return requests_; }

 private:
  std::set<std::string> denied_;
  std::vector<std::string> requests_;
};

}  // namespace platform
