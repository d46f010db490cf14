#pragma once
#include <functional>

#include "engine/Component.h"
#include "engine/render/Camera.h"
#include "foundation/Singleton.h"
#include "liveops/dice/DiceRoller.h"

// The front of the board scene's two rollers.
class DiceController : public Singleton<DiceController> {
 public:
  // The table as drawn (a square, UI units) and a die's picture.
  static constexpr float kTableView = 300;
  static constexpr float kDieView = 38;
  float MinForce = 6.5f;
  float MaxForce = 10;
  engine::Ref<DiceRoller> diceRoller;
  engine::Ref<Dice2Roller> dice2Roller;
  // The look (dice kind) of the next throw.
  int kind = 1;

  // One die: the pair hides first.
  void Roll(int desiredFace, float force, std::function<void()> onComplete);
  // Two dice: the single die hides first.
  void Roll(int desiredFace, int desiredFace1, float force, std::function<void()> onComplete);
  void HideAllDice();

  // The dice table (floor and walls) and both rollers, under `parent` (a canvas object whose
  // origin is the table's centre on screen). `wall` receives the extra wall of strong throws.
  static DiceController* Build(engine::GameObject* parent, engine::GameObject** wall = nullptr);
};

// The board camera's field of view for the screen's shape.
class DiceCameraController : public engine::Component {
 public:
  engine::Ref<engine::Camera> cam;
  float fieldOfView = 60;
  void Start() override;
  static float FieldOfViewFor(int width, int height, float current);
};
