/*
 * Smooths the frame time in Update and prints it from an overlay callback that Awake registers and
 * OnDestroy removes. OnGUI draws for testers only, formatting the current average through Text.
 * Smoothing goes on even when nothing is drawn.
 */
#include "devtools/FPSDisplay.h"

#include <cmath>
#include <cstdio>

#include "devtools/CheatController.h"
#include "engine/World.h"
#include "engine/World.h"
#include "engine/debug/DebugUi.h"
#include "engine/ui/Screen.h"
#ifdef PLUMVALE_HAS_IMGUI
#include <imgui.h>
#endif

void FPSDisplay::Awake() {
  engine::Ref<FPSDisplay> self(this);
  overlay_ = GetWorld().GetService<engine::DebugUi>().AddOverlay([self] {
    if (auto* f = self.Get()) f->OnGUI();
  });
}

void FPSDisplay::OnDestroy() {
  if (overlay_ >= 0) GetWorld().GetService<engine::DebugUi>().RemoveWindow(overlay_);
}

// Moves a tenth of the way to the newest frame: from 0.020 s, a 0.120 s hitch gives 0.030 s.
// Unscaled time keeps the figure independent of slow motion.
void FPSDisplay::Update() { deltaTime += (static_cast<float>(engine::Time::unscaledDeltaTime()) - deltaTime) * 0.1f; }

std::string FPSDisplay::Text() const {
  char buf[64];
  // Before the first update the time is 0; the test avoids dividing by it and gives 0 fps.
  const float fps = deltaTime > 0 ? 1.0f / deltaTime : 0.0f;
  std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", deltaTime * 1000.0f, fps);
  return buf;
}

void FPSDisplay::OnGUI() {
  if (!CheatController::IsTester()) return;
#ifdef PLUMVALE_HAS_IMGUI
  if (!ImGui::GetCurrentContext()) return;
  const float W = static_cast<float>(engine::Screen::Width()), H = static_cast<float>(engine::Screen::Height());
  const float line = H * 2 / 100;
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize({W, 50 + line + 8});
  ImGui::Begin("##fps", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoInputs |
                   ImGuiWindowFlags_NoSavedSettings);
  ImGui::SetWindowFontScale(line / ImGui::GetFontSize());
  ImGui::SetCursorPos({0, 0});
  ImGui::TextColored({1, 1, 1, 1}, "%s", Text().c_str());
  ImGui::SetCursorPos({0, 50});
  ImGui::TextColored({1, 0, 0, 1}, "Version: %s", Version.c_str());
  ImGui::End();
#endif
}
