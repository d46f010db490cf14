#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/Log.h"

// The headless run that CI and the README promise: a few frames, then a PNG of the boot scene.
TEST(ScreenshotRunTest, HeadlessRunWritesANonBlankPng) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("pv_shot_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string shot = (dir / "shot.png").string();
  std::string data = (dir / "data").string();
  const char* argv[] = {"plumvale", "--headless", "--frames", "5", "--screenshot", shot.c_str(), "--data-dir", data.c_str()};
  AppOptions options;
  std::string error;
  ASSERT_TRUE(ParseAppOptions(8, const_cast<char**>(argv), options, error)) << error;
  ASSERT_EQ(RunApp(options), 0);
  SDL_Surface* s = IMG_Load(shot.c_str());
  ASSERT_NE(s, nullptr);
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  std::set<Uint32> colours;
  for (int y = 0; y < c->h; y += 2)
    for (int x = 0; x < c->w; x += 2)
      colours.insert(reinterpret_cast<Uint32*>(static_cast<Uint8*>(c->pixels) + y * c->pitch)[x]);
  EXPECT_GT(colours.size(), 3u);  // more than a cleared background
  SDL_FreeSurface(c);
  SDL_FreeSurface(s);
  fs::remove_all(dir);
}

// A screenshot that cannot be written fails the run (exit 1) with a log line, and leaves no
// empty or partial file behind: a device that is always full, a regular file on a file system
// with no room (a file-size limit stands in for the full disk), a folder that does not exist.
TEST(ScreenshotRunTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("pv_shot_fail_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    std::string path;
    rlim_t sizeLimit;  // 0: none
  };
  const Case cases[] = {
      {"/dev/full", 0},
      {(dir / "full-disk.png").string(), 4096},
      {(dir / "missing" / "shot.png").string(), 0},
  };
  for (const auto& c : cases) {
    std::vector<std::string> errors;
    int id = engine::Log::AddListener([&](engine::LogLevel level, const std::string& m) {
      if (level == engine::LogLevel::Error) errors.push_back(m);
    });
    std::string data = (dir / "data").string();
    const char* argv[] = {"plumvale", "--headless", "--frames", "3", "--screenshot", c.path.c_str(), "--data-dir",
                          data.c_str()};
    AppOptions options;
    std::string error;
    ASSERT_TRUE(ParseAppOptions(8, const_cast<char**>(argv), options, error)) << error;
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    if (c.sizeLimit) {
      rlimit small = old;
      small.rlim_cur = c.sizeLimit;
      setrlimit(RLIMIT_FSIZE, &small);
    }
    int code = RunApp(options);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    engine::Log::RemoveListener(id);
    EXPECT_EQ(code, 1) << c.path;
    bool reported = false;
    for (const auto& e : errors) reported |= e.find("screenshot: cannot write " + c.path) != std::string::npos;
    EXPECT_TRUE(reported) << c.path;
    if (c.path != "/dev/full") {
      EXPECT_FALSE(fs::exists(c.path)) << c.path << ": a partial file was left";
    }
  }
  EXPECT_TRUE(fs::exists("/dev/full")) << "the device itself is never removed";
  fs::remove_all(dir);
}
