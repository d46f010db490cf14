/*
 * Holds channels and pending notifications in memory, one entry per id, and mirrors the pending
 * ones to a JSON file. Schedule, and a Cancel that removed something, end in Write, which replaces
 * the whole file from the current list. Channels stay in memory only, and Schedule does not check
 * that the named channel was registered.
 */
#include "platform/LocalNotifications.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "engine/FileWriter.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace platform {

LocalNotifications& LocalNotifications::Get() { return engine::World::Current().GetService<LocalNotifications>(); }

LocalNotifications::LocalNotifications(engine::World& world)
    : path_(engine::Files::Join(world.Config().persistentDataPath, kFileName)) {}

void LocalNotifications::RegisterChannel(const Channel& channel) {
  // Registering an id again replaces the earlier channel and moves it to the end of the list.
  std::erase_if(channels_, [&](const Channel& c) { return c.id == channel.id; });
  channels_.push_back(channel);
}

void LocalNotifications::Schedule(const Notification& n) {
  std::erase_if(pending_, [&](const Notification& p) { return p.id == n.id; });
  pending_.push_back(n);
  engine::Log::Info("notification " + std::to_string(n.id) + " scheduled on " + n.channel);
  Write();
}

void LocalNotifications::Cancel(int id) {
  auto before = pending_.size();
  std::erase_if(pending_, [id](const Notification& n) { return n.id == id; });
  // Cancelling an unknown id leaves the file untouched.
  if (pending_.size() != before) Write();
}

// The pointer leads into pending_, so the next Schedule or Cancel can invalidate it.
const LocalNotifications::Notification* LocalNotifications::Find(int id) const {
  for (const auto& n : pending_)
    if (n.id == id) return &n;
  return nullptr;
}

void LocalNotifications::Write() const {
  if (!engine::World::HasCurrent()) return;
  // Sorting a copy leaves Pending() in the order of scheduling.
  auto sorted = pending_;
  std::sort(sorted.begin(), sorted.end(), [](const Notification& a, const Notification& b) {
    // Equal times fall back to the id, so ids 7 and 3 due together are listed as 3, 7.
    return a.fireAtUnix != b.fireAtUnix ? a.fireAtUnix < b.fireAtUnix : a.id < b.id;
  });
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& n : sorted) {
    engine::DateTime t = engine::Wall::ToLocal(n.fireAtUnix);
    char when[32];
    std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    list.push_back({{"id", n.id},
                    {"channel", n.channel},
                    {"deliver_at_local", when},
                    {"title", n.title},
                    {"body", n.text},
                    {"badge", n.badgeNumber}});
  }
  // Off the main thread; a newer schedule replaces one still waiting to be written.
  engine::World::Current().Writer().Write(
      path_, list.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n", [](bool ok) {
        if (!ok) engine::Log::Warning("notifications: the schedule file was not written");
      });
}

}  // namespace platform
