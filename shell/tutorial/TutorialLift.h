#pragma once
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class Canvas;
class Component;
class GameObject;
class GraphicRaycaster;
}  // namespace engine
class GamePlayState;

// Lifts objects above a tutorial's layer (own canvas, override sorting, sorting order 219,
// a raycaster) and puts them back. Release takes away only what the lift added and gives a
// canvas that was there before its own sorting back.
class TutorialLift {
 public:
  static constexpr int kSortingOrder = 219;

  void Lift(engine::GameObject* go);
  void ReleaseAll();
  bool Lifted(const engine::GameObject* go) const;

 private:
  struct Entry {
    engine::Ref<engine::GameObject> go;
    engine::Ref<engine::Canvas> addedCanvas;
    engine::Ref<engine::GraphicRaycaster> addedRaycaster;
    engine::Ref<engine::Canvas> keptCanvas;
    bool keptOverride = false;
    int keptOrder = 0;
  };
  std::vector<Entry> entries_;
};

// The merge scene's state, when the scene is loaded.
GamePlayState* TutorialScene();
// A step owns the screen: the scene's own hint hand stays away.
void TakeTutorialScreen();
void GiveTutorialScreenBack();

// The pointing hand's drag gesture from `from` to `to`, repeated until the owner stops.
engine::Routine HandDragLoop(engine::Ref<engine::GameObject> hand, engine::Vec3 from, engine::Vec3 to);
