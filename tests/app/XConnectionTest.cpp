// The game in a real window on a private X server whose window or connection is taken away from
// outside: the run ends, and the save holds what the last frame had.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "app/App.h"
#include "engine/Files.h"
#include "engine/JsonUtility.h"
#include "foundation/SaveFile.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SavedTime(const std::string& path, const std::string& key) {
  auto raw = engine::Files::Read(path);
  if (!raw) return -1;
  auto g = SaveFile::Decode(*raw, key);
  return g ? g->SaveTime : -1;
}

std::string ShippedKey() {
  auto text = engine::Files::Read(std::string(PLUMVALE_DATA_DIR) + "/settings.json");
  if (!text) return {};
  return engine::OrderedJson::parse(*text).value("save_key", "");
}

// An Xvfb of its own on a free display number, ended with the test.
struct PrivateX {
  pid_t pid = -1;
  std::string display;
  // A display number whose lock file is free, from a range other sessions do not use.
  bool Start() {
    for (int tries = 0, n = 300 + ::getpid() % 400; tries < 20; ++tries, ++n) {
      if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      display = ":" + std::to_string(n);
      pid = ::fork();
      if (pid < 0) return false;
      if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
          ::dup2(null, 1);
          ::dup2(null, 2);
        }
        // -noreset: the server would otherwise reset when the readiness probe below leaves, and
        // refuse the game while it does.
        ::execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "800x1100x24", "-nolisten", "tcp", "-noreset",
                 static_cast<char*>(nullptr));
        ::_exit(127);
      }
      // Ready once the number's lock names this server and a client gets in (a client alone may
      // have reached another test's server that won the number); a server that ended lost it.
      auto until = Clock::now() + std::chrono::seconds(30);
      while (Clock::now() < until) {
        if (OwnsLock(n)) {
          if (Display* d = XOpenDisplay(display.c_str())) {
            XCloseDisplay(d);
            return true;
          }
        }
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
          pid = -1;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      Stop();
    }
    return false;
  }
  // The X server's lock file holds its process id.
  bool OwnsLock(int n) const {
    auto text = engine::Files::Read("/tmp/.X" + std::to_string(n) + "-lock");
    if (!text) return false;
    try {
      return std::stoi(*text) == pid;
    } catch (const std::exception&) {
      return false;
    }
  }
  void Stop() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
  ~PrivateX() { Stop(); }
};

bool HaveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

// The game's top-level window: the mapped child of the root that has a name.
Window GameWindow(Display* d) {
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &n)) return 0;
  for (unsigned i = 0; i < n && !found; ++i) {
    char* name = nullptr;
    XWindowAttributes a;
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && XFetchName(d, children[i], &name) &&
        name) {
      found = children[i];
    }
    if (name) XFree(name);
  }
  if (children) XFree(children);
  return found;
}

std::optional<int> WaitExit(pid_t child, double seconds) {
  auto until = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  int status = 0;
  while (Clock::now() < until) {
    pid_t r = ::waitpid(child, &status, WNOHANG);
    if (r == child) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return std::nullopt;
}

struct Case {
  const char* name;
  std::function<void(PrivateX&, Display*, Window)> takeAway;
};

class XConnection : public ::testing::TestWithParam<Case> {};

TEST_P(XConnection, TheGameSavesBeforeItLeaves) {
  if (!HaveXvfb()) GTEST_SKIP() << "no Xvfb";
  PrivateX x;
  ASSERT_TRUE(x.Start()) << "no X server on " << x.display;
  fs::path dir = fs::temp_directory_path() / ("pv_xconn_" + std::to_string(::getpid()) + "_" + GetParam().name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string data = (dir / "data").string();
  const std::string main = (dir / "data" / "data.dat").string();
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int log = ::open((dir / "game.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
      ::dup2(log, 1);
      ::dup2(log, 2);
    }
    ::setenv("DISPLAY", x.display.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const char* argv[] = {"plumvale", "--data-dir", data.c_str()};
    AppOptions options;
    std::string error;
    if (!ParseAppOptions(3, const_cast<char**>(argv), options, error)) ::_exit(3);
    ::_exit(RunApp(options));
  }
  // The first save of the new game, then a little more play.
  const std::string key = ShippedKey();
  auto deadline = Clock::now() + std::chrono::seconds(60);
  double first = -1;
  while (first < 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    first = SavedTime(main, key);
  }
  ASSERT_GE(first, 0) << "the game never saved on " << x.display << ": " << engine::Files::Read((dir / "game.log").string()).value_or("");
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));

  Display* d = XOpenDisplay(x.display.c_str());
  ASSERT_NE(d, nullptr);
  Window w = GameWindow(d);
  ASSERT_NE(w, 0u) << "no game window";
  GetParam().takeAway(x, d, w);
  if (x.pid > 0) XCloseDisplay(d);

  auto status = WaitExit(child, 30);
  ASSERT_TRUE(status) << "the game did not end";
  ASSERT_TRUE(WIFEXITED(*status)) << "killed by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
  EXPECT_EQ(WEXITSTATUS(*status), 1) << "a lost window is a failure";
  EXPECT_GT(SavedTime(main, key), first) << "the leaving road wrote the save";
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    App, XConnection,
    ::testing::Values(Case{"WindowDestroyed",
                           [](PrivateX&, Display* d, Window w) {
                             XDestroyWindow(d, w);
                             XSync(d, False);
                           }},
                      Case{"ClientKilled",
                           [](PrivateX&, Display* d, Window w) {
                             XKillClient(d, w);
                             XSync(d, False);
                           }},
                      Case{"ServerGone",
                           [](PrivateX& x, Display*, Window) {
                             x.Stop();
                           }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
