/*
 * Buffers engine log messages in one string and draws them as an overlay window for testers. Awake
 * registers two callbacks, one for log messages and one for the interface pass, and OnDestroy
 * takes both back. HandleLog appends to the buffer and may open the window; OnGUI measures the
 * text again when it has changed, then draws. Code that alters the buffer should raise logVersion_
 * so that the change is noticed.
 */
#include "devtools/DebuggerWindow.h"

#include <algorithm>

#include "devtools/CheatController.h"
#include "engine/debug/DebugUi.h"
#include "engine/input/Input.h"
#include "engine/ui/Screen.h"
#ifdef PLUMVALE_HAS_IMGUI
#include <imgui.h>
#endif

engine::Ref<DebuggerWindow> DebuggerWindow::Instance;

bool DebuggerWindow::Allowed() { return CheatController::IsTester(); }

void DebuggerWindow::Awake() {
  Instance = this;
  // Both callbacks hold this reference rather than the raw pointer, so a call that arrives after
  // destruction finds null and does nothing.
  engine::Ref<DebuggerWindow> self(this);
  listener_ = engine::Log::AddListener([self](engine::LogLevel level, const std::string& msg) {
    if (auto* w = self.Get()) w->HandleLog(msg, "", level);
  });
  const float W = static_cast<float>(engine::Screen::Width()), H = static_cast<float>(engine::Screen::Height());
  const float half = static_cast<float>(static_cast<int>(H / 2));
  Position = {10, half, W - 10, half};
  ScrollView = {0, H / 20, W - 10, 0.9f * H / 2};
  RectView = {0, 0, W - 10, 0.9f * H / 2};
  CloseButton = {0, 0, (W - 10) / 10, H / 20};
  ScrollPos = {0, 0};
  overlay_ = GetWorld().GetService<engine::DebugUi>().AddOverlay([self] {
    if (auto* w = self.Get()) w->OnGUI();
  });
}

void DebuggerWindow::OnDestroy() {
  engine::Log::RemoveListener(listener_);
  if (overlay_ >= 0) GetWorld().GetService<engine::DebugUi>().RemoveWindow(overlay_);
  // A newer window may have taken over Instance in its Awake; that one must stay registered.
  if (Instance.Get() == this) Instance = nullptr;
}

void DebuggerWindow::Update() {
  if (engine::Input::GetKeyDown(OpenKey) && Allowed()) ShowWindow = true;
}

void DebuggerWindow::HandleLog(const std::string& text, const std::string& /*stackTrace*/, engine::LogLevel /*type*/) {
  Log += text + "\n";
  ++logVersion_;
  // A long session would grow it without end: keep the newest lines.
  if (Log.size() > kMaxLog) {
    // Cutting just after a newline keeps the oldest remaining line whole. At 10 characters over,
    // the search starts at offset 10 and everything through the next newline goes.
    size_t cut = Log.find('\n', Log.size() - kMaxLog);
    Log.erase(0, cut == std::string::npos ? Log.size() - kMaxLog : cut + 1);
  }
  if (AutoShow && Allowed()) ShowWindow = true;
}

void DebuggerWindow::OnClickClose() {
  Log.clear();
  ++logVersion_;
  ShowWindow = false;
}

void DebuggerWindow::MeasureLog() {
  // The log's widest line and its height at that width.
  float widest = 0, height = 0;
  size_t start = 0;
  int lines = 0;
  while (start < Log.size()) {
    size_t end = Log.find('\n', start);
    if (end == std::string::npos) end = Log.size();
    const std::string line = Log.substr(start, end - start);
#ifdef PLUMVALE_HAS_IMGUI
    const float w = ImGui::GetCurrentContext() ? ImGui::CalcTextSize(line.c_str()).x : 7.0f * static_cast<float>(line.size());
#else
    const float w = 7.0f * static_cast<float>(line.size());
#endif
    widest = std::max(widest, w);
    ++lines;
    start = end + 1;
  }
#ifdef PLUMVALE_HAS_IMGUI
  height = lines * (ImGui::GetCurrentContext() ? ImGui::GetTextLineHeightWithSpacing() : 17.0f);
#else
  height = lines * 17.0f;
#endif
  RectView.width = std::max(RectView.width, widest);
  RectView.height = std::max(RectView.height, height);
}

void DebuggerWindow::OnGUI() {
  // The version catches edits that leave the length unchanged, the size catches direct writes to
  // the public Log. This runs before the visibility test, so RectView keeps growing while the
  // window is hidden.
  if (logVersion_ != measuredVersion_ || Log.size() != measuredSize_) {
    MeasureLog();
    measuredVersion_ = logVersion_;
    measuredSize_ = Log.size();
  }
  if (!ShowWindow || !Allowed()) return;
#ifdef PLUMVALE_HAS_IMGUI
  if (!ImGui::GetCurrentContext()) return;
  ImGui::PushID(100);
  // Applied only as the window appears; setting it on each pass would undo the user's drag.
  ImGui::SetNextWindowPos({Position.x, Position.y}, ImGuiCond_Appearing);
  ImGui::SetNextWindowSize({Position.width, Position.height}, ImGuiCond_Appearing);
  bool open = true;
  if (ImGui::Begin("Log", &open)) {
    const ImVec2 p = ImGui::GetWindowPos();
    Position.x = p.x;  // follows the drag
    Position.y = p.y;
    if (ImGui::Button("X", {CloseButton.width, CloseButton.height})) OnClickClose();
    ImGui::BeginChild("LogScroll", {ScrollView.width, ScrollView.height}, false, ImGuiWindowFlags_HorizontalScrollbar);
    ImGui::TextUnformatted(Log.c_str());
    ScrollPos = {ImGui::GetScrollX(), ImGui::GetScrollY()};
    ImGui::EndChild();
  }
  // ImGui requires End even when Begin returned false.
  ImGui::End();
  ImGui::PopID();
  // The title bar's own close mark only hides the window and keeps the text, unlike the X button.
  if (!open) ShowWindow = false;
#endif
}
