#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

// A banner that slides in with a text and hides itself 2.5 s later.
class InGameNotification : public engine::Component {
 public:
  engine::Ref<engine::Animator> ani;
  engine::Ref<engine::Text> txtNotification;
  bool isClosing = false;

  void OnShow(const std::string& text);
  void OnHide();
  void Disable();

 private:
  int pending_ = 0;
};
