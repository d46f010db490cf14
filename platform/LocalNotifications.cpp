#include "platform/LocalNotifications.h"

#include <algorithm>

#include "engine/Log.h"

namespace platform {

LocalNotifications& LocalNotifications::Get() { return engine::World::Current().GetService<LocalNotifications>(); }

void LocalNotifications::Schedule(const Notification& n) {
  Cancel(n.id);
  pending_.push_back(n);
  engine::Log::Info("notification " + std::to_string(n.id) + " scheduled on " + n.channel);
}

void LocalNotifications::Cancel(int id) {
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [id](const Notification& n) { return n.id == id; }),
                 pending_.end());
}

const LocalNotifications::Notification* LocalNotifications::Find(int id) const {
  for (const auto& n : pending_)
    if (n.id == id) return &n;
  return nullptr;
}

}  // namespace platform
