#pragma once
#include <string>

#include "engine/Component.h"

// A frame-time label in the corner (Dear ImGui), with the build's version under it; testers only.
class FPSDisplay : public engine::Component {
 public:
  std::string Version;
  float deltaTime = 0;  // smoothed frame time, seconds

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  // "16.7 ms (60 fps)".
  std::string Text() const;
  void OnGUI();

 private:
  int overlay_ = -1;
};
