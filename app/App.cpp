#include "app/App.h"

#include <SDL2/SDL.h>

#include <charconv>
#include <cstdlib>

#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace {

std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/plumvale";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/plumvale";
  return "plumvale-data";
}

std::string DefaultShippedDir() {
  if (const char* d = std::getenv("PLUMVALE_DATA_DIR"); d && *d) return d;
  return std::string(PLUMVALE_SOURCE_DIR) + "/data";
}

}  // namespace

std::string AppUsage() {
  return "usage: plumvale [--data-dir DIR] [--headless] [--frames N] [--screenshot FILE]";
}

bool ParseAppOptions(int argc, char** argv, AppOptions& out, std::string& error) {
  out = AppOptions{};
  out.dataDir = DefaultDataDir();
  out.shippedDir = DefaultShippedDir();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& dst) {
      if (i + 1 >= argc || std::string(argv[i + 1]).empty()) {
        error = "option " + a + " needs a value";
        return false;
      }
      dst = argv[++i];
      return true;
    };
    if (a == "--headless") {
      out.headless = true;
    } else if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a == "--data-dir") {
      if (!value(out.dataDir)) return false;
    } else if (a == "--screenshot") {
      if (!value(out.screenshot)) return false;
    } else if (a == "--frames") {
      std::string v;
      if (!value(v)) return false;
      long long n = 0;
      auto r = std::from_chars(v.data(), v.data() + v.size(), n);
      if (r.ec != std::errc() || r.ptr != v.data() + v.size() || n < 0) {
        error = "--frames needs a whole number of frames, not '" + v + "'";
        return false;
      }
      out.frames = n;
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  return true;
}

int RunApp(const AppOptions& options) {
  if (!engine::Files::EnsureDirectory(options.dataDir)) {
    engine::Log::Error("cannot create the data folder " + options.dataDir);
    return 1;
  }
  engine::WorldConfig config{options.dataDir, options.shippedDir, options.headless};
  std::unique_ptr<engine::Clock> clock;
  std::unique_ptr<engine::WallClock> wall;
  engine::ManualClock* manualClock = nullptr;
  engine::ManualWallClock* manualWall = nullptr;
  if (options.headless) {
    // Both clocks advance 1/60 s per frame from the real time at launch.
    auto c = std::make_unique<engine::ManualClock>();
    engine::SystemWallClock sys;
    double now = sys.UnixSeconds();
    auto w = std::make_unique<engine::ManualWallClock>(now, sys.LocalOffsetSeconds(now));
    manualClock = c.get();
    manualWall = w.get();
    clock = std::move(c);
    wall = std::move(w);
  }
  engine::World world(config, std::move(clock), std::move(wall));
  RegisterGameContent(world);

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  if (!options.headless) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      engine::Log::Error(std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)");
      return 1;
    }
    window = SDL_CreateWindow("Plumvale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                              SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window) {
      engine::Log::Error(std::string("cannot open a window: ") + SDL_GetError());
      SDL_Quit();
      return 1;
    }
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }

  world.LoadSceneNow(kBootSceneName, engine::LoadSceneMode::Single);
  if (auto* boot = world.GetSceneByName(kBootSceneName)) boot->persistent = true;

  bool running = true;
  long long frame = 0;
  while (running) {
    if (options.frames >= 0 && frame >= options.frames) break;
    if (window) {
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) running = false;
        if (ev.type == SDL_WINDOWEVENT) {
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world.SendApplicationFocus(true);
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world.SendApplicationFocus(false);
          if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) world.SendApplicationPause(true);
          if (ev.window.event == SDL_WINDOWEVENT_RESTORED) world.SendApplicationPause(false);
        }
      }
      if (!running) break;
    } else {
      manualClock->Advance(1.0 / 60.0);
      manualWall->Advance(1.0 / 60.0);
    }
    world.Tick();
    ++frame;
    if (renderer) {
      SDL_SetRenderDrawColor(renderer, 250, 236, 214, 255);
      SDL_RenderClear(renderer);
      SDL_RenderPresent(renderer);
    }
  }
  if (!options.screenshot.empty()) engine::Log::Warning("--screenshot: this build draws nothing yet");
  world.SendApplicationQuit();
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) {
    SDL_DestroyWindow(window);
    SDL_Quit();
  }
  return 0;
}
