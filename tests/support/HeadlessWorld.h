#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/World.h"

// A headless engine world for tests: a temporary persistent folder, the real data/ folder,
// manual game and wall clocks, and frame stepping.
class HeadlessWorld {
 public:
  // The wall clock starts at 2026-06-15 12:00:00 local time, UTC offset 0, unless set.
  HeadlessWorld();
  ~HeadlessWorld();

  engine::World& world() { return *world_; }
  engine::ManualClock& clock() { return *clock_; }
  engine::ManualWallClock& wall() { return *wall_; }
  const std::string& PersistentDir() const { return dir_; }
  static std::string DataDir();

  // Runs `frames` frames, each `dt` real seconds (both clocks advance by dt).
  void Step(int frames = 1, double dt = 1.0 / 60.0);
  // Runs frames of `dt` until `seconds` of real time have passed; game time follows the time scale.
  void Advance(double seconds, double dt = 1.0 / 60.0);
  // Sets the wall clock to a local date and time.
  void SetLocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  // Ends the world and starts a new one on the same persistent folder (a game restart); the
  // wall clock moves on by `offlineSeconds` while no world runs.
  void Restart(double offlineSeconds = 0);

 private:
  void Make(double unix, int64_t offset);
  std::string dir_;
  engine::ManualClock* clock_ = nullptr;
  engine::ManualWallClock* wall_ = nullptr;
  std::unique_ptr<engine::World> world_;
};

// GoogleTest fixture owning a HeadlessWorld.
class HeadlessTest : public ::testing::Test {
 protected:
  HeadlessWorld hw;
  engine::World& world() { return hw.world(); }
};
