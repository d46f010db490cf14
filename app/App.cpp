#include "app/App.h"

#include <SDL2/SDL.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/WindowWatch.h"
#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/debug/DebugUi.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"
#include "platform/SignInProviders.h"
#include "sdk/DomainHelper.h"
#include "sdk/VeskClient.h"
#include "sdk/VeskSettings.h"

namespace {

// SIGTERM and SIGINT end the run through the same road as closing the window.
volatile std::sig_atomic_t gStopRequested = 0;
extern "C" void OnStopSignal(int) { gStopRequested = 1; }

struct StopSignals {
  struct sigaction oldTerm {}, oldInt {};
  StopSignals() {
    gStopRequested = 0;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, &oldTerm);
    sigaction(SIGINT, &sa, &oldInt);
  }
  ~StopSignals() {
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGINT, &oldInt, nullptr);
  }
};

std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/plumvale";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/plumvale";
  return "plumvale-data";
}

std::string DefaultShippedDir() {
  if (const char* d = std::getenv("PLUMVALE_DATA_DIR"); d && *d) return d;
  return std::string(PLUMVALE_SOURCE_DIR) + "/data";
}

// Whether the renderer draws through a GL whose rasteriser runs on the CPU (Mesa's llvmpipe,
// softpipe or swrast).
bool SoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
  if (!name) return false;
  std::string n(reinterpret_cast<const char*>(name));
  return n.find("llvmpipe") != std::string::npos || n.find("softpipe") != std::string::npos ||
         n.find("Software Rasterizer") != std::string::npos || n.find("swrast") != std::string::npos;
}

bool HasGpuRenderNode() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

// Window events to the game: pointers (y up from the bottom), wheel, keys, text.
bool HandleEvent(const SDL_Event& ev, engine::World& world, SDL_Renderer* renderer, engine::DebugUi& debug) {
  if (debug.ProcessEvent(ev)) return true;
  auto& input = world.GetService<engine::Input>();
  int h = engine::Screen::Height();
  auto up = [h](float x, float y) { return engine::Vec2{x, static_cast<float>(h) - y}; };
  switch (ev.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world.SendApplicationFocus(true);
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world.SendApplicationFocus(false);
      if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) world.SendApplicationPause(true);
      if (ev.window.event == SDL_WINDOWEVENT_RESTORED) world.SendApplicationPause(false);
      if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        int w = 0, hh = 0;
        SDL_GetRendererOutputSize(renderer, &w, &hh);
        engine::Screen::SetSize(w, hh);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
        input.PointerDown(up(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)), 0);
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
        input.PointerUp(up(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)), 0);
      break;
    case SDL_MOUSEMOTION:
      if (ev.motion.which != SDL_TOUCH_MOUSEID)
        input.PointerMove(up(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)), 0);
      break;
    case SDL_MOUSEWHEEL: {
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      input.Wheel(static_cast<float>(ev.wheel.y), up(static_cast<float>(mx), static_cast<float>(my)));
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int w = engine::Screen::Width();
      engine::Vec2 p{ev.tfinger.x * static_cast<float>(w), static_cast<float>(h) * (1 - ev.tfinger.y)};
      int id = 1 + static_cast<int>(ev.tfinger.fingerId % 1000);
      if (ev.type == SDL_FINGERDOWN) input.PointerDown(p, id);
      if (ev.type == SDL_FINGERMOTION) input.PointerMove(p, id);
      if (ev.type == SDL_FINGERUP) input.PointerUp(p, id);
      break;
    }
    case SDL_KEYDOWN: {
      int k = ev.key.keysym.sym;
      if (k == SDLK_BACKSPACE) k = '\b';
      if (k == SDLK_RETURN || k == SDLK_KP_ENTER) k = '\r';
      input.KeyDown(k);
      break;
    }
    case SDL_KEYUP:
      input.KeyUp(ev.key.keysym.sym);
      break;
    case SDL_TEXTINPUT:
      input.TextInput(ev.text.text);
      break;
    default:
      break;
  }
  return true;
}

// Without a display SDL falls back to a driver that draws nowhere; that is no window, unless
// the user asked for that driver by name.
bool HasVisibleDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  std::string list = asked ? asked : "";
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (SDL_strcasecmp(item.c_str(), driver) == 0) return true;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return false;
}

#ifdef PLUMVALE_DEV_SWITCHES
// An accepted backend origin on this machine: 127.0.0.1, localhost or [::1].
bool IsLoopbackOrigin(const std::string& origin) {
  if (!DomainHelper::IsAcceptedHost(origin)) return false;
  std::string rest = origin.substr(origin.find("://") + 3);
  if (rest.rfind("[::1]", 0) == 0) return true;
  std::string name = rest.substr(0, rest.find(':'));
  return name == "127.0.0.1" || name == "localhost";
}

// Every backend role, the configuration and the country lookup on one local backend.
void UseDevBackend(const std::string& origin) {
  DomainHelper::LoadBuiltIn();
  DomainHelper::SetDomain(DomainConfig{origin, origin, origin, origin, origin, origin, origin});
  DomainHelper::domainVeskConfig = origin;
  DomainHelper::SetDomain(Environment::Production);
  VeskClient::geoLookupUrl = origin + "/geo";
  // Other players' social pictures come from it too.
  platform::SocialSignIn::graphOrigin = origin;
  engine::Log::Warning("developer build: the backend is " + origin);
}
#endif

}  // namespace

std::string AppUsage() {
#ifdef PLUMVALE_DEV_SWITCHES
  return "usage: plumvale [--data-dir DIR] [--headless] [--frames N] [--screenshot FILE] [--dev-backend ORIGIN]";
#else
  return "usage: plumvale [--data-dir DIR] [--headless] [--frames N] [--screenshot FILE]";
#endif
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
#ifdef PLUMVALE_DEV_SWITCHES
    } else if (a == "--dev-backend") {
      if (!value(out.devBackend)) return false;
      if (!IsLoopbackOrigin(out.devBackend)) {
        error = "--dev-backend needs a local origin such as http://127.0.0.1:8080, not '" + out.devBackend + "'";
        return false;
      }
#endif
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  return true;
}

int RunApp(const AppOptions& options) { return RunApp(options, AppContent{}); }

int RunApp(const AppOptions& options, const AppContent& content) {
  const std::string firstScene = content.firstScene.empty() ? std::string(kBootSceneName) : content.firstScene;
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
  // Installed before SDL starts, so that SDL keeps its hands off these two signals.
  StopSignals stopSignals;
  if (!options.headless) {
    // Before the world, so that nothing of the game starts when there is no window.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      engine::Log::Error(std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)");
      return 1;
    }
    if (!HasVisibleDisplay()) {
      engine::Log::Error("cannot open a window: no display (try --headless)");
      SDL_Quit();
      return 1;
    }
  }
  auto owned = std::make_unique<engine::World>(config, std::move(clock), std::move(wall));
  engine::World& world = *owned;
  if (content.registerContent)
    content.registerContent(world);
  else
    RegisterGameContent(world);

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  if (!options.headless) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    const bool noGpu = !HasGpuRenderNode();
    if (noGpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window = SDL_CreateWindow(content.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                              SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window) {
      engine::Log::Error(std::string("cannot open a window: ") + SDL_GetError());
      SDL_Quit();
      return 1;
    }
    // Without a GPU render node there is no accelerated GL: SDL's software renderer straight away
    // (a GL on the CPU would load its rasteriser for nothing).
    if (noGpu) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    // A rasteriser in software behind the GL (a virtual display) costs more than SDL's own
    // software renderer, which also draws only what changed: use that one there.
    if (renderer && SoftwareGl(renderer)) {
      SDL_DestroyRenderer(renderer);
      SDL_DestroyWindow(window);
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      window = SDL_CreateWindow(content.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
      renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
      if (!window) {
        engine::Log::Error(std::string("cannot open a window: ") + SDL_GetError());
        SDL_Quit();
        return 1;
      }
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
      engine::Log::Error(std::string("cannot draw in the window: ") + SDL_GetError());
      SDL_DestroyWindow(window);
      SDL_Quit();
      return 1;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    engine::Screen::SetSize(w, h);
  } else {
    engine::Screen::SetSize(540, 960);
  }
  auto& debug = world.GetService<engine::DebugUi>();
  std::unique_ptr<engine::Renderer> painter;
  if (renderer) {
    painter = std::make_unique<engine::Renderer>(renderer);
    // The window keeps its pixels (its surface, or the last presented buffer): frames draw only what changed.
    painter->SetRetained(true);
    painter->UseLookCache(config.persistentDataPath);
    painter->SetLookBudget(engine::Renderer::kWindowLookBudgetMs);
    debug.Init(window, renderer);
  }

#ifdef PLUMVALE_DEV_SWITCHES
  if (!options.devBackend.empty()) UseDevBackend(options.devBackend);
#endif
  VeskInitialization::Install(world);
  // The leaving road, also run by the window watch when the X connection is lost.
  bool left = false;
  auto leave = [&world, &left] {
    if (left) return;
    left = true;
    world.SendApplicationPause(true);
    world.SendApplicationQuit();
  };
  std::optional<WindowWatch> watch;
  if (window) watch.emplace(leave);
  world.LoadSceneNow(firstScene, engine::LoadSceneMode::Single);
  if (auto* boot = world.GetSceneByName(firstScene); boot && content.persistentFirstScene) boot->persistent = true;

  bool running = true;
  bool typing = false;
  long long frame = 0;
  int code = 0;
  Uint64 frameStart = SDL_GetPerformanceCounter();
  bool debugDrew = false;
  while (running) {
    if (options.frames >= 0 && frame >= options.frames) break;
    if (gStopRequested) break;
    if (auto* dc = TryInstance<DataController>(); dc && !dc->startFailure.empty()) {
      std::fprintf(stderr, "plumvale: %s\n", dc->startFailure.c_str());
      if (window) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Plumvale", dc->startFailure.c_str(), window);
      code = 1;
      break;
    }
    if (watch && watch->Failed()) {
      // The window is gone or broken: leave with what the last frame had.
      code = 1;
      break;
    }
    if (window) {
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) {
        // Uncovered, resized or shown again: the window's pixels are drawn whole.
        if (painter && ev.type == SDL_WINDOWEVENT && ev.window.event != SDL_WINDOWEVENT_FOCUS_GAINED &&
            ev.window.event != SDL_WINDOWEVENT_FOCUS_LOST && ev.window.event != SDL_WINDOWEVENT_ENTER &&
            ev.window.event != SDL_WINDOWEVENT_LEAVE && ev.window.event != SDL_WINDOWEVENT_MOVED)
          painter->Invalidate();
        if (!HandleEvent(ev, world, renderer, debug)) running = false;
      }
      if (!running) break;
      bool wantText = engine::InputField::Focused() != nullptr;
      if (wantText != typing) {
        typing = wantText;
        if (typing)
          SDL_StartTextInput();
        else
          SDL_StopTextInput();
      }
    } else {
      manualClock->Advance(1.0 / 60.0);
      manualWall->Advance(1.0 / 60.0);
    }
    world.Tick();
    ++frame;
    int rw = 0, rh = 0;
    bool full = false;
    if (engine::Screen::TakeResolutionRequest(rw, rh, full) && window) {
      SDL_SetWindowFullscreen(window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      if (!full) SDL_SetWindowSize(window, rw, rh);
    }
    if (painter) {
      // The debug windows draw over the frame: the frame after one they drew on is drawn whole.
      if (debugDrew) painter->Invalidate();
      const bool drew = painter->DrawFrame(world);
      const bool debugDraws = debug.Render();
      if (drew || debugDraws || debugDrew) SDL_RenderPresent(renderer);
      debugDrew = debugDraws;
      // A frame that ends early waits for the next sixtieth of a second (or for input), so a
      // window without vertical sync does not spin.
      const Uint64 now = SDL_GetPerformanceCounter(), freq = SDL_GetPerformanceFrequency();
      const double spent = static_cast<double>(now - frameStart) / static_cast<double>(freq);
      if (spent < 1.0 / 60) SDL_WaitEventTimeout(nullptr, static_cast<int>((1.0 / 60 - spent) * 1000));
      frameStart = SDL_GetPerformanceCounter();
    }
  }
  // The screenshot is drawn by the software renderer, with or without a window.
  if (!options.screenshot.empty() && !engine::Renderer::SaveScreenshot(world, options.screenshot)) code = 1;
  // Leaving runs the pause road first (what a phone does before it kills the app), then quit.
  leave();
  // The world goes before the window: its debug UI and audio need SDL still up.
  debug.Shutdown();
  painter.reset();
  owned.reset();
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) {
    SDL_DestroyWindow(window);
    SDL_Quit();
  }
  // After SDL_Quit: the errors of destroying a window that is already gone stay quiet.
  watch.reset();
  return code;
}
