#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "foundation/Message.h"

namespace engine {
class Image;
}

// The player's avatar button: follows profile changes and opens the profile panel.
class PlayerAvatarController : public engine::Component, public IMessageHandle {
 public:
  engine::Ref<engine::Image> imgPlayer;
  std::string pfProfilePanel = "ProfilePanel";  // template address

  void Start() override;
  void OnDisable() override;
  void Handle(const Message& message) override;
  void OnOpenProfilePanel();

 private:
  void SetAvatar();
  bool subscribed_ = false;
};
