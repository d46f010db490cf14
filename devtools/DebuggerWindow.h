#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ui/Rect.h"

// An on-screen log window (Dear ImGui): it collects every log message of the engine and shows
// them in a draggable, scrollable window that the open key shows and "X" empties and hides.
// Only a tester (the backend's tester flag) ever sees it: for others it collects and stays shut.
class DebuggerWindow : public engine::Component {
 public:
  static engine::Ref<DebuggerWindow> Instance;
  static constexpr size_t kMaxLog = 256 * 1024;  // characters kept
  int OpenKey = 1073741942;  // the Menu key
  bool AutoShow = true;
  bool ShowWindow = false;
  std::string Log;
  engine::Rect Position, CloseButton, ScrollView, RectView;
  engine::Vec2 ScrollPos;

  const std::string& DebuggerLog() const { return Log; }
  void SetDebuggerLog(const std::string& text) {
    Log = text;
    ++logVersion_;
  }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void HandleLog(const std::string& text, const std::string& stackTrace, engine::LogLevel type);
  // The close button: empties the log and hides the window.
  void OnClickClose();
  // One interface pass: the content rectangle grows to fit the log (never shrinks); the window
  // is drawn when shown.
  void OnGUI();

 private:
  static bool Allowed();
  void MeasureLog();
  // The log is measured again only after it changed.
  unsigned long long logVersion_ = 0, measuredVersion_ = ~0ull;
  size_t measuredSize_ = 0;
  int listener_ = -1;
  int overlay_ = -1;
};
