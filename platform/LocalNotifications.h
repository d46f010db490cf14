#pragma once
#include <string>
#include <vector>

#include "engine/World.h"

namespace platform {

// Local stand-in for the device's local notifications: channels, an inspectable schedule per
// world, and "notifications.json" in the persistent folder listing what would be shown and
// when (device local time), rewritten on every change.
class LocalNotifications : public engine::WorldService {
 public:
  struct Channel {
    std::string id;
    std::string name;
    std::string description;
    bool showBadge = true;
    bool lights = false;
    bool vibrate = true;
    bool highPriority = false;
    bool publicOnLockScreen = true;
    std::vector<int> vibrationPattern;
  };
  struct Notification {
    int id = 0;
    std::string channel;
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    int badgeNumber = 0;
    bool reschedule = false;
    double fireAtUnix = 0;  // device UTC seconds
  };

  explicit LocalNotifications(engine::World& world);
  static LocalNotifications& Get();

  void RegisterChannel(const Channel& channel);
  const std::vector<Channel>& Channels() const { return channels_; }
  // Dismisses the notifications shown so far (none are shown on the desktop).
  void DismissAll() { ++dismissals; }
  // Replaces a pending notification of the same id.
  void Schedule(const Notification& n);
  void Cancel(int id);
  const std::vector<Notification>& Pending() const { return pending_; }
  const Notification* Find(int id) const;
  std::string FilePath() const { return path_; }
  static constexpr const char* kFileName = "notifications.json";
  int dismissals = 0;

 private:
  void Write() const;
  std::string path_;
  std::vector<Channel> channels_;
  std::vector<Notification> pending_;
};

}  // namespace platform
