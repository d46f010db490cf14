#include "platform/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include "engine/Log.h"

extern char** environ;

namespace platform {

UrlOpener& UrlOpener::Get() { return engine::World::Current().GetService<UrlOpener>(); }

void UrlOpener::OpenURL(const std::string& url) {
  auto& self = Get();
  self.opened_.push_back(url);
  // Only links of the kinds the game hands out: nothing else (an option, a file) reaches the opener.
  static const char* const kSchemes[] = {"mailto:", "https://", "http://", "market://"};
  bool known = false;
  for (const char* s : kSchemes) known |= url.rfind(s, 0) == 0;
  if (!known) {
    engine::Log::Warning("UrlOpener: refused a link of an unknown kind");
    return;
  }
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  bool hasDisplay = (display && *display) || (wayland && *wayland);
  if (self.world_.Config().headless || !hasDisplay) {
    engine::Log::Info("UrlOpener: no display, link not opened: " + url);
    return;
  }
  // The link is one argument of xdg-open: nothing in it is read by a shell.
  std::string arg = url;
  char prog[] = "xdg-open";
  char* argv[] = {prog, arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ) != 0) {
    engine::Log::Warning("UrlOpener: cannot start xdg-open");
    return;
  }
  self.children_.push_back(pid);
  self.Reap();
}

// Children that ended are collected without waiting for the others.
void UrlOpener::Reap() {
  std::erase_if(children_, [](int pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

UrlOpener::~UrlOpener() { Reap(); }

}  // namespace platform
