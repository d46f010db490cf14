#pragma once
#include <string>
#include <vector>

#include "engine/World.h"

namespace platform {

// Hands links (mailto:, https:, the store page) to the system's opener. On a desktop with a
// display it runs xdg-open with the link as its one argument (no shell); headless or without
// a display it only logs. Every link asked for is kept for tests.
class UrlOpener : public engine::WorldService {
 public:
  explicit UrlOpener(engine::World& world) : world_(world) {}
  ~UrlOpener() override;
  static UrlOpener& Get();
  static void OpenURL(const std::string& url);

  const std::vector<std::string>& Opened() const { return opened_; }
  void Clear() { opened_.clear(); }

 private:
  engine::World& world_;
  void Reap();
  std::vector<std::string> opened_;
  std::vector<int> children_;
};

}  // namespace platform
