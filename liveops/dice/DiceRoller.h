#pragma once
#include <array>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/physics/Physics.h"

// The visible model of a die, a child of its body. Its 3D turn and size live here (the
// object's own transform is the 2D view of the die, set by DiceView).
class DiceModel : public engine::Component {
 public:
  engine::Quat localRotation;
  float scale = 1;
  bool shown = true;
  // The die's world rotation: its body's rotation × the model's own.
  engine::Quat WorldRotation() const;
};

// Draws a die: places its object at the board camera's view of the body and shows the face
// that points up.
class DiceView : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody> body;
  engine::Ref<DiceModel> model;
  engine::Ref<engine::GameObject> face;  // the object whose text shows the top face
  // A die at rest inside the walls (|x| <= 4.5, |z| <= 5.5) is drawn whole on the table.
  float pixelsPerUnit = 22;
  void LateUpdate() override;
  void Refresh();
};

// One recorded throw of one die, a sample per physics step.
struct DicePath {
  std::vector<engine::Vec3> positions;
  std::vector<engine::Quat> rotations;
  void Clear() {
    positions.clear();
    rotations.clear();
  }
  int Count() const { return static_cast<int>(positions.size()); }
};

// Throws N dice (1 or 2): the throw is simulated ahead in one go with the physics stepped by
// hand, each model is turned so the wanted face ends on top, then the recorded path is
// replayed at the physics step.
class DiceThrower : public engine::Component {
 public:
  static constexpr int kMaxSamples = 1000;

  float forceAmount = 10;
  float timeStep = 0.02f;
  float playbackSpeed = 1.5f;
  std::vector<engine::Ref<engine::BoxCollider>> boxCollider;  // each die's own box
  std::vector<engine::Ref<DiceModel>> tfDice;
  std::vector<engine::Ref<engine::BoxCollider>> throwVector;  // the box each die is thrown towards
  std::vector<engine::Ref<engine::Rigidbody>> rigids;
  // Looks per die, per kind (index kind − 1).
  std::vector<std::vector<engine::Ref<engine::GameObject>>> goTypes;
  std::string acRoll = "dice_roll";
  std::string pfEffectDice;  // pooled landing effect; empty: none
  std::vector<DicePath> paths;
  bool isReplaying = false;
  int replayIndex = 0;
  float playbackStartTime = 0;
  float timerDisappear = 9999;
  std::vector<engine::Vec3> originPos;
  std::function<void()> onComplete;
  // The source of the throw points (the game's shared one when null).
  std::mt19937* random = nullptr;

  // Wires the dice made under this object; records their start positions and sets gravity.
  void Setup();
  void HideDice(std::function<void()> onHidden);
  void SetType(int kind);
  // The model turn that shows `face` on top while the body has no turn.
  static engine::Quat SetDiceFace(int face);
  // The face (1..6) pointing up for a die of world rotation `r`.
  static int TopFace(engine::Quat r);
  // A throw point in a box: its centre moved one unit along x and along z, each way at
  // random, and along y as the roller decides.
  engine::Vec3 GetRandomPointInCollider(engine::BoxCollider* box);
  // Pre-simulates the throw of every die towards its direction; returns the steps taken.
  int CalculateTrajectory(const std::vector<engine::Vec3>& directions);
  // The throw itself once the dice stand at their origins: pre-simulation, model turns, replay.
  void Throw(const std::vector<int>& faces);
  int DiceCount() const { return static_cast<int>(rigids.size()); }
  bool IsIdle() const { return !isReplaying && timerDisappear >= 9999 && !onComplete; }

  void FixedUpdate() override;
  void Update() override;

 protected:
  engine::Routine RollSequence(std::vector<int> faces, float force, std::function<void()> done);
  engine::Routine HideSequence(std::function<void()> onHidden);
  void Roll(std::vector<int> faces, float force, std::function<void()> done);
  void ReturnToOrigin();
  virtual float YOffset(engine::BoxCollider* box) = 0;
  std::mt19937& Rng();
  int routine_ = 0;
};

// The one-die roller (white and green rolls).
class DiceRoller : public DiceThrower {
 public:
  void Roll(int desiredFace, float force, std::function<void()> onComplete) {
    DiceThrower::Roll({desiredFace}, force, std::move(onComplete));
  }

 protected:
  float YOffset(engine::BoxCollider*) override;
};

// The pair roller (yellow and red rolls).
class Dice2Roller : public DiceThrower {
 public:
  void Roll(int desiredFace, int desiredFace1, float force, std::function<void()> onComplete) {
    DiceThrower::Roll({desiredFace, desiredFace1}, force, std::move(onComplete));
  }

 protected:
  float YOffset(engine::BoxCollider* box) override;
};
