#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/World.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

// Debug windows drawn with Dear ImGui over the game (developer tools and overlays). Without a
// window, or in a build without the ImGui backends, the windows are kept but never drawn.
class DebugUi : public WorldService {
 public:
  explicit DebugUi(World& world);
  ~DebugUi() override;
  static DebugUi& Get();
  static bool Built();  // the ImGui backends were found at build time

  bool Init(SDL_Window* window, SDL_Renderer* renderer);
  bool Active() const { return active_; }
  // Window events; returns true when ImGui takes the pointer or keyboard.
  bool ProcessEvent(const SDL_Event& e);
  // Draws every registered window (between the game's drawing and the present); whether
  // anything was drawn.
  bool Render();

  // A window's body, called once per drawn frame inside ImGui::Begin/End of its title.
  int AddWindow(const std::string& title, std::function<void()> body);
  // A free-standing draw call, made once per drawn frame between ImGui's frame start and end
  // (it opens its own windows).
  int AddOverlay(std::function<void()> draw);
  void RemoveWindow(int id);
  int WindowCount() const;
  bool visible = true;
  // Stops ImGui (before its renderer is destroyed).
  void Shutdown();

 private:
  struct Window {
    int id;
    std::string title;
    std::function<void()> body;
    bool overlay = false;
  };
  std::vector<Window> windows_;
  int next_ = 1;
  bool active_ = false;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace engine
