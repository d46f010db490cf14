#pragma once
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/Message.h"
#include "engine/Component.h"

namespace engine {
class SkeletonAnimation;
}

// The curtain inside the scene "Loading": "close" covers the screen, "open" uncovers it.
class LoadingSceneController : public engine::Component {
 public:
  engine::Ref<engine::SkeletonAnimation> loadingAnimation;

  // Plays "close"; the curtain takes 0.4 s.
  float FadeIn();
  // Plays "open" once at double speed; 0.4 s.
  float FadeOut();
  // Close, open 2 s later, and OnLoadingCompleted after 2.8 s (not used by the loader).
  void FadeInOut();

 private:
  engine::Routine FadeInOutRoutine();
};

// The component of the scene "Reset": when the move into "Reset" ends it reloads the
// decoration data and moves on to its configured scene.
class AutoLoadScene : public engine::Component, public IMessageHandle {
 public:
  std::string sceneName = "Decoration";
  bool isCurrentAddressable = false;
  bool isNextAddressable = true;

  void Start() override;
  void OnDestroy() override;
  void Handle(const Message& message) override;

 private:
  engine::Routine MoveOn();
  bool subscribed_ = false;
};
