#pragma once
#include <string>
#include <vector>

#include "engine/World.h"

namespace platform {

// Local stand-in for the device's local notifications: an inspectable schedule per world.
class LocalNotifications : public engine::WorldService {
 public:
  struct Notification {
    int id = 0;
    std::string channel;
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    double fireAtUnix = 0;  // device UTC seconds
  };

  explicit LocalNotifications(engine::World&) {}
  static LocalNotifications& Get();

  // Replaces a pending notification of the same id.
  void Schedule(const Notification& n);
  void Cancel(int id);
  const std::vector<Notification>& Pending() const { return pending_; }
  const Notification* Find(int id) const;

 private:
  std::vector<Notification> pending_;
};

}  // namespace platform
