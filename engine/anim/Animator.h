#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Something whose alpha an animation clip can drive (canvas groups, graphics, sprites).
class AlphaReceiver {
 public:
  virtual ~AlphaReceiver() = default;
  virtual float GetAlpha() const = 0;
  virtual void SetAlpha(float a) = 0;
};

// A simple clip: key frames of local scale, alpha and a position offset (from where the
// object stood when the state began). Properties without keys are left alone.
struct AnimationClip {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<std::pair<float, Vec3>> scaleKeys;
  std::vector<std::pair<float, float>> alphaKeys;
  std::vector<std::pair<float, Vec3>> positionKeys;
  // Convenience builders.
  static AnimationClip Scale(std::string name, float length, Vec3 from, Vec3 to, bool loop = false);
  static AnimationClip Fade(std::string name, float length, float from, float to, bool loop = false);
  static AnimationClip Empty(std::string name, float length, bool loop = false);
};

struct AnimatorStateInfo {
  std::string name;
  std::string tag;
  float length = 0;
  float normalizedTime = 0;  // 1 = one full play; grows past 1 while looping
  bool loop = false;
  bool IsName(const std::string& n) const { return name == n; }
  bool IsTag(const std::string& t) const { return tag == t; }
};

class Animator;

// Behaviour attached to an animator state.
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator&, const AnimatorStateInfo&) {}
  virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&) {}
  virtual void OnStateExit(Animator&, const AnimatorStateInfo&) {}
};

struct AnimatorState {
  std::string name;
  std::string tag;
  AnimationClip clip;
  float speed = 1;
  std::string next;  // entered when a non-looping clip ends (empty: stay)
  std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
};

// Named states with simple clips; plays one state at a time.
class Animator : public Component {
 public:
  float speed = 1;
  bool unscaledTime = false;

  AnimatorState& AddState(AnimatorState state);
  AnimatorState& AddState(const std::string& name, float length, bool loop = false);
  AnimatorState* FindState(const std::string& name);
  bool HasState(const std::string& name) const;
  void SetDefaultState(const std::string& name) { defaultState_ = name; }
  const std::string& DefaultState() const { return defaultState_; }

  // Enters the state at a normalised time (logs a warning and returns false if unknown).
  bool Play(const std::string& state, float normalizedTime = 0);
  // Parameters. A trigger stays pending until the animator's next update, where one whose
  // name is a state plays that state.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void ResetAllTriggers();
  std::vector<std::string> TriggerNames() const;  // every trigger parameter set so far
  bool GetTrigger(const std::string& name) const;
  void SetBool(const std::string& name, bool v) { bools_[name] = v; }
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int v) { ints_[name] = v; }
  int GetInteger(const std::string& name) const;

  AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
  // One layer: layer 0 is the animator's only layer.
  int layerCount() const { return 1; }
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const {
    return layer == 0 ? GetCurrentAnimatorStateInfo() : AnimatorStateInfo{};
  }
  const std::string& CurrentStateName() const { return current_; }
  // Advances by `dt` seconds (the frame update calls it; tests may call it directly).
  void Step(float dt);

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Apply();
  void Apply(const AnimatorState& state);
  void Exit();
  std::vector<AnimatorState> states_;
  std::string defaultState_;
  std::string current_;
  size_t found_ = 0;  // where FindState found its last answer
  float time_ = 0;
  Vec3 basePosition_;
  std::map<std::string, bool> bools_, triggers_;
  std::map<std::string, float> floats_;
  std::map<std::string, int> ints_;
};

// Stand-in for a particle effect: it "emits" for `duration` (or forever when looping) and
// stays alive until the last particle's lifetime has passed. Drawn as a small burst.
class ParticleSystem : public Component {
 public:
  float duration = 1;
  float startLifetime = 0.5f;
  bool loop = false;
  bool playOnAwake = true;
  bool useUnscaledTime = false;
  Color color{1, 1, 1, 1};
  int maxParticles = 12;

  void Play();
  // Stops emitting; particles already out live on unless `clear`.
  void Stop(bool clear = false);
  void Clear();
  bool isPlaying() const;  // emitting
  bool isStopped() const { return !isPlaying() && !IsAlive(); }
  bool IsAlive() const;    // emitting or particles still out
  float time() const;      // seconds since Play

  void OnEnable() override;
  void OnDisable() override;

 private:
  double Now() const;
  bool played_ = false;
  double start_ = 0;
  double stoppedAt_ = -1;
  bool cleared_ = false;
};

}  // namespace engine
