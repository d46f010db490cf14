#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class World;

// Behaviour attached to a game object, with the engine's lifecycle hooks.
class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  World& GetWorld() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Runs the routine at once up to its first wait; it stops when this component is disabled
  // or destroyed. Returns an id for StopRoutine (0 if not started).
  int StartRoutine(Routine routine);
  void StopRoutine(int id);
  void StopAllRoutines();
  // Calls `fn` after `delay` seconds of game time (real time when unscaled), unless this
  // component is disabled or destroyed first.
  int Invoke(std::function<void()> fn, float delay, bool unscaled = false);

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  World* world_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;      // OnEnable called and OnDisable not yet
  int slot_ = -1;          // index in the world's live list
  int hookSlots_[3] = {-1, -1, -1};  // and in its lists of Update, LateUpdate, FixedUpdate
  std::vector<Component*>* typeList_ = nullptr;  // the world's list of its exact type
  int typeSlot_ = -1;                            // and its place there
  bool startQueued_ = false;
};

}  // namespace engine
