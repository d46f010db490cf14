#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/audio/Audio.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

// The feedback popup behind a rating below five: opens a prefilled support mail.
class FeedbackController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "FeedbackPanel";
  static constexpr const char* SUBJECT = "Plumvale%20Feedback_id_";
  engine::AudioClipPtr popUpClip;

  static engine::GameObject* Spawn(engine::World& world, const std::string& address, engine::GameObject* parent);
  void Start() override;
  void OnClickSendEmail();
  void OnClickClose();

 private:
  bool closing_ = false;
};
