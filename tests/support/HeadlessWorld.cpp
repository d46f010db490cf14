/*
 * Runs an engine world on hand-driven clocks over a temporary folder. The constructor and Restart
 * both build the world through Make, which hands it the two clocks and keeps plain pointers to
 * them, so those pointers are good for as long as that world lives.
 */
#include "tests/support/HeadlessWorld.h"

#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"
#include "platform/Cloud.h"
#include "platform/RemoteConfig.h"

HeadlessWorld::HeadlessWorld() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "plumvale-test-XXXXXX").string();
  // mkdtemp writes the final name over the X's, so it needs a writable buffer.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = tmpl;
  // The stand-in cloud lives in the test's folder, kept across restarts; no remote values.
  platform::LocalCloudDatabase::folderOverride = dir_ + "/cloud-stand-in";
  platform::RemoteConfig::Reset();
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  engine::DateTime start{2026, 6, 15, 12, 0, 0, 0};
  Make(start.ToSeconds(), 0);
}

HeadlessWorld::~HeadlessWorld() {
  // The world ends before its folder goes; the error_code form keeps a failed removal from
  // throwing in a destructor.
  world_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string HeadlessWorld::DataDir() { return PLUMVALE_DATA_DIR; }

void HeadlessWorld::Make(double unix, int64_t offset) {
  auto clock = std::make_unique<engine::ManualClock>();
  auto wall = std::make_unique<engine::ManualWallClock>(unix, offset);
  clock_ = clock.get();
  wall_ = wall.get();
  world_ = std::make_unique<engine::World>(engine::WorldConfig{dir_, DataDir(), true}, std::move(clock), std::move(wall));
}

void HeadlessWorld::Step(int frames, double dt) {
  for (int i = 0; i < frames; ++i) {
    clock_->Advance(dt);
    wall_->Advance(dt);
    world_->Tick();
  }
}

void HeadlessWorld::Advance(double seconds, double dt) {
  double done = 0;
  // The tolerance stops rounding from adding a sliver of a frame. For 0.04 s at 1/60, two full
  // steps and one of about 0.0067 run.
  while (done + 1e-9 < seconds) {
    double step = std::min(dt, seconds - done);
    Step(1, step);
    done += step;
  }
}

void HeadlessWorld::SetLocalTime(int year, int month, int day, int hour, int minute, int second) {
  engine::DateTime local{year, month, day, hour, minute, second, 0};
  wall_->Set(local.ToSeconds() - static_cast<double>(wall_->LocalOffsetSeconds(0)));
}

void HeadlessWorld::Restart(double offlineSeconds) {
  // Both values are read first, because the wall clock dies with the world.
  double unix = wall_->UnixSeconds() + offlineSeconds;
  int64_t offset = wall_->LocalOffsetSeconds(unix);
  world_.reset();
  Make(unix, offset);
}
