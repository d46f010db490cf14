/*
 * Hosts ImGui debug windows over an SDL renderer, or does nothing when built without the ImGui
 * backends. Callers register draw callbacks under ids; after Init succeeds, events go through
 * ProcessEvent and Render draws one frame from the registered callbacks. Registration works in
 * both builds and before Init, since it only touches the window list.
 */
#include "engine/debug/DebugUi.h"

#include <SDL2/SDL.h>

#include "engine/Log.h"

#ifdef PLUMVALE_HAS_IMGUI
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#endif

namespace engine {

DebugUi::DebugUi(World&) {}
DebugUi::~DebugUi() { Shutdown(); }

DebugUi& DebugUi::Get() { return World::Current().GetService<DebugUi>(); }

bool DebugUi::Built() {
#ifdef PLUMVALE_HAS_IMGUI
  return true;
#else
  return false;
#endif
}

bool DebugUi::Init(SDL_Window* window, SDL_Renderer* renderer) {
#ifdef PLUMVALE_HAS_IMGUI
  // A repeated call leaves the running context alone and reports true.
  if (active_ || !window || !renderer) return active_;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  // Without a file name ImGui neither loads nor saves window layout.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForSDLRenderer(window) || !ImGui_ImplSDLRenderer_Init(renderer)) {
    Log::Warning("debug UI: cannot start ImGui");
    ImGui::DestroyContext();
    return false;
  }
  renderer_ = renderer;
  active_ = true;
  return true;
#else
  (void)window;
  (void)renderer;
  Log::Info("debug UI: built without the ImGui backends; debug windows are not drawn");
  return false;
#endif
}

void DebugUi::Shutdown() {
#ifdef PLUMVALE_HAS_IMGUI
  if (!active_) return;
  // The backends go first because they still need the context that is destroyed last.
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  active_ = false;
#endif
}

bool DebugUi::ProcessEvent(const SDL_Event& e) {
#ifdef PLUMVALE_HAS_IMGUI
  if (!active_) return false;
  // ImGui sees every event while active, even with the windows hidden. The result only says
  // whether the UI claims it, which needs a visible, non-empty window list.
  ImGui_ImplSDL2_ProcessEvent(&e);
  auto& io = ImGui::GetIO();
  bool pointer = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION ||
                 e.type == SDL_MOUSEWHEEL;
  bool keys = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
  return (pointer && io.WantCaptureMouse && !windows_.empty() && visible) ||
         (keys && io.WantCaptureKeyboard && !windows_.empty() && visible);
#else
  (void)e;
  return false;
#endif
}

bool DebugUi::Render() {
#ifdef PLUMVALE_HAS_IMGUI
  if (!active_) return false;
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  if (visible) {
    // Callbacks may add or remove windows while drawing, so the loop runs over a copy; such
    // changes show from the next frame.
    auto snapshot = windows_;
    for (auto& w : snapshot) {
      if (!w.body) continue;
      // An overlay draws without a surrounding window, so it gets no Begin and End pair.
      if (w.overlay) {
        w.body();
        continue;
      }
      ImGui::Begin(w.title.c_str());
      w.body();
      ImGui::End();
    }
  }
  // The frame is finished even when nothing is visible, because each NewFrame must be closed.
  ImGui::Render();
  ImDrawData* data = ImGui::GetDrawData();
  ImGui_ImplSDLRenderer_RenderDrawData(data);
  // True only when something was drawn, judged by the vertex count.
  return data && data->TotalVtxCount > 0;
#else
  return false;
#endif
}

int DebugUi::AddWindow(const std::string& title, std::function<void()> body) {
  // Windows and overlays share one counter, and an id is not handed out again after removal.
  int id = next_++;
  windows_.push_back({id, title, std::move(body)});
  return id;
}

int DebugUi::AddOverlay(std::function<void()> draw) {
  int id = next_++;
  windows_.push_back({id, "", std::move(draw), true});
  return id;
}

// An unknown id removes nothing.
void DebugUi::RemoveWindow(int id) { std::erase_if(windows_, [id](const Window& w) { return w.id == id; }); }
int DebugUi::WindowCount() const { return static_cast<int>(windows_.size()); }

}  // namespace engine
