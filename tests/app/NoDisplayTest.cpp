#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/Log.h"
#include "tests/support/EnvOverride.h"

// With no display a window run cannot show anything: it says so in one line and exits 1,
// instead of running on in a window nobody sees. A driver asked for by name still runs.
TEST(NoDisplayTest, AWindowRunWithoutADisplayExitsWithOneLine) {
  namespace fs = std::filesystem;
  if (fs::exists("/dev/dri")) GTEST_SKIP() << "a DRM device may give SDL a real display here";
  fs::path dir = fs::temp_directory_path() / ("pv_nodisplay_" + std::to_string(::getpid()));
  EnvOverride display("DISPLAY", nullptr);
  EnvOverride wayland("WAYLAND_DISPLAY", nullptr);
  struct Case {
    const char* videoDriver;  // SDL_VIDEODRIVER, null: unset
    int exitCode;
    int windowErrors;
  };
  for (const Case& c : {Case{nullptr, 1, 1}, Case{"offscreen", 0, 0}}) {
    EnvOverride driver("SDL_VIDEODRIVER", c.videoDriver);
    std::vector<std::string> errors;
    int id = engine::Log::AddListener([&](engine::LogLevel level, const std::string& m) {
      if (level == engine::LogLevel::Error) errors.push_back(m);
    });
    std::string data = (dir / "data").string();
    const char* argv[] = {"plumvale", "--frames", "3", "--data-dir", data.c_str()};
    AppOptions options;
    std::string error;
    ASSERT_TRUE(ParseAppOptions(5, const_cast<char**>(argv), options, error)) << error;
    int code = RunApp(options);
    engine::Log::RemoveListener(id);
    const char* name = c.videoDriver ? c.videoDriver : "(unset)";
    EXPECT_EQ(code, c.exitCode) << name;
    int windowErrors = 0;
    for (const auto& e : errors) windowErrors += e.find("cannot open a window") != std::string::npos;
    EXPECT_EQ(windowErrors, c.windowErrors) << name;
    if (c.exitCode) {
      EXPECT_EQ(errors.size(), 1u) << name << ": one line, and nothing of the game started";
    }
  }
  fs::remove_all(dir);
}
