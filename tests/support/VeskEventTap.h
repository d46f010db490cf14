#pragma once
#include <string>
#include <vector>

#include "engine/World.h"
#include "sdk/VeskCore.h"

// A Vesk core whose delivery runner never comes round again, so the analytics events the game
// queues stay readable. Create it before the code under test logs.
struct VeskEventTap {
  VeskCore* core = nullptr;
  std::vector<EventItem> seen;
  explicit VeskEventTap(engine::World& world) {
    auto* go = world.CreateObject("VeskObject");
    world.DontDestroyOnLoad(go);
    core = go->AddComponent<VeskCore>();
    core->SetBackgroundInterval(1000 * 1000 * 1000);
  }
  // Every event queued so far, in order.
  const std::vector<EventItem>& All() {
    while (auto e = core->requestQueue.TryDequeue()) seen.push_back(*e);
    return seen;
  }
  std::vector<EventItem> Named(const std::string& name) {
    std::vector<EventItem> out;
    for (const auto& e : All())
      if (e.eventName == name) out.push_back(e);
    return out;
  }
  static std::string Param(const EventItem& e, const std::string& name) {
    for (const auto& p : e.parameters)
      if (p.name == name) return p.value;
    return "<absent>";
  }
};
