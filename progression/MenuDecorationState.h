#pragma once
#include <vector>

#include "engine/Object.h"
#include "engine/anim/StateMachine.h"
#include "foundation/Message.h"

namespace engine {
class GameObject;
}

// Decoration mode on the "MainCanvas" state machine: while it is on, every built furniture
// shows its renovate bubble; the menu button goes back to the hub's main state.
class MenuDecorationState : public engine::State, public IMessageHandle {
 public:
  static constexpr const char* kName = "MenuDecorationState";

  std::vector<engine::Ref<engine::GameObject>> bottomRegions;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Handle(const Message& message) override;

  void OnClickMenuBtn();
  void OnClickCaptureBtn() {}
  void OnBannerAdsStateChange(bool bannerState);

 private:
  bool subscribed_ = false;
};
