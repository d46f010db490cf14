/*
 * Checks when world services are made and in what order they go. GetService makes a service once
 * and returns the same object afterwards, while FindService never makes one. Destructors and
 * OnDestroy append to a shared event list, read only after the world's scope has closed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {
std::vector<std::string> g_events;

struct First : WorldService {
  explicit First(World&) {}
  ~First() override { g_events.push_back("~First"); }
  int calls = 0;
};
struct Second : WorldService {
  // Needs First while being built, so First must outlive it.
  explicit Second(World& w) { w.GetService<First>(); }
  ~Second() override { g_events.push_back("~Second"); }
};
// Uses a service while its scene is torn down.
struct User : Component {
  void OnDestroy() override {
    GetWorld().GetService<First>().calls++;
    g_events.push_back("User.OnDestroy");
  }
};
}  // namespace

TEST(WorldServiceTest, MadeOnceAndDestroyedAfterTheScenesNewestFirst) {
  // The list is global and would keep events from a repeated run.
  g_events.clear();
  {
    HeadlessWorld hw;
    auto& a = hw.world().GetService<First>();
    EXPECT_EQ(&a, &hw.world().GetService<First>());
    EXPECT_EQ(hw.world().FindService<Second>(), nullptr);
    hw.world().GetService<Second>();
    EXPECT_NE(hw.world().FindService<Second>(), nullptr);
    hw.world().CreateObject("user")->AddComponent<User>();
  }
  EXPECT_EQ(g_events, (std::vector<std::string>{"User.OnDestroy", "~Second", "~First"}));
}
