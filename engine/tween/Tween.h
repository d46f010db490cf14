#pragma once
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "engine/tween/Ease.h"

namespace engine {

class GameObject;
class Graphic;
class CanvasGroup;
class RectTransform;
class Image;
class AudioSource;
enum class LoopType { Restart, Yoyo };

namespace detail {
// Shared state of one tween or sequence.
struct TweenCore {
  virtual ~TweenCore() = default;
  float duration = 0;
  float delay = 0;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  Curve curve;
  bool unscaled = false;
  std::string id;
  std::shared_ptr<ObjectToken> target;
  std::function<void()> onStart, onUpdate, onComplete, onKill;
  bool paused = false, started = false, finished = false, killed = false, inSequence = false;
  bool endNotified = false;  // on-kill has run (or was skipped for a dead target)
  double elapsed = 0;

  bool TargetDead() const { return target && !target->object; }
  double FullDuration() const;  // delay + all loops (a large number when looping forever)
  float Eased(float u) const { return curve.Empty() ? EaseValue(ease, u) : curve.Evaluate(u); }
  // Moves to `t` seconds since the tween began (delay included) and applies the value.
  void Goto(double t, bool forceEnd = false);
  virtual void ApplyAt(float u) = 0;  // u: un-eased progress of the current loop, 0..1
  virtual void Rewind() {}
};

template <class T>
inline T LerpValue(const T& a, const T& b, float t) { return a + (b - a) * t; }
template <>
inline int LerpValue<int>(const int& a, const int& b, float t) {
  return static_cast<int>(std::lround(a + (b - a) * static_cast<double>(t)));
}
template <>
inline Color LerpValue<Color>(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

template <class T>
struct ValueTween : TweenCore {
  std::function<T()> get;
  std::function<void(T)> set;
  T from{}, to{};
  bool captured = false;
  void ApplyAt(float u) override {
    if (TargetDead() || !set) return;
    if (!captured) {
      from = get ? get() : T{};
      captured = true;
    }
    set(LerpValue(from, to, Eased(u)));
  }
};

struct SequenceCore;
}  // namespace detail

// Handle to a running tween; every setter returns the handle so calls chain:
//   Tweens::Scale(go, 1.2f, 0.3f).SetEase(Ease::OutBack).SetLoops(2, LoopType::Yoyo).OnComplete(fn);
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> c) : core(std::move(c)) {}

  Tween& SetEase(Ease e);
  Tween& SetEase(Curve c);
  Tween& SetDelay(float seconds);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1 loops forever
  Tween& SetUnscaled(bool unscaled = true);                        // runs on real time
  Tween& SetId(std::string id);
  Tween& SetTarget(Object* target);  // the tween dies quietly with its target
  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnKill(std::function<void()> fn);

  // Stops the tween; with `complete` it first jumps to the end and calls on-complete.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  void Pause();
  void Play();
  bool IsActive() const;   // neither finished nor killed
  bool IsPlaying() const;  // active and not paused
  float Duration(bool includeLoops = true) const;
  float Elapsed() const;
  const std::string& Id() const;

  std::shared_ptr<detail::TweenCore> core;
};

// A timeline of tweens and callbacks, itself a tween.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<detail::TweenCore> c) : Tween(std::move(c)) {}
  Sequence& Append(Tween t);                   // after everything so far
  Sequence& Join(Tween t);                     // with the last appended or joined tween
  Sequence& Insert(float at, Tween t);         // at a time
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float at, std::function<void()> fn);
};

// The tweens of the current world, advanced once per frame after the components' updates.
class TweenManager : public WorldService {
 public:
  explicit TweenManager(World& world);
  ~TweenManager() override;
  void Add(const std::shared_ptr<detail::TweenCore>& t);
  void Advance(double scaledDt, double unscaledDt);
  int Kill(const std::function<bool(detail::TweenCore&)>& match, bool complete);
  int ActiveCount() const;
  bool Any(const std::function<bool(detail::TweenCore&)>& match) const;

 private:
  World& world_;
  int hook_ = 0;
  std::vector<std::shared_ptr<detail::TweenCore>> active_;
};

// Static entry points of the tween system.
struct Tweens {
  static Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
  static Tween To(std::function<int()> get, std::function<void(int)> set, int end, float duration);
  static Tween To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration);
  static Tween To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration);
  static Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
  // A value from `from` to `to` passed to `onValue`, for counters and the like.
  static Tween Value(float from, float to, float duration, std::function<void(float)> onValue);

  // Transform tweens (target: the object).
  static Tween Move(GameObject* go, Vec3 worldEnd, float duration);
  static Tween MoveLocal(GameObject* go, Vec3 localEnd, float duration);
  static Tween MoveLocalX(GameObject* go, float x, float duration);
  static Tween MoveLocalY(GameObject* go, float y, float duration);
  static Tween Scale(GameObject* go, Vec3 end, float duration);
  static Tween Scale(GameObject* go, float end, float duration);
  static Tween Rotate(GameObject* go, float degrees, float duration);
  // Punches: the value swings toward start + punch and back, `vibrato` times, dying out and
  // ending where it started; elasticity (0..1) is how far it swings back past the start.
  static Tween PunchScale(GameObject* go, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
  static Tween PunchPosition(GameObject* go, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
  // The punch curve itself, for t in 0..1.
  static float PunchCurve(float t, int vibrato, float elasticity);

  // UI and audio tweens (target: the component).
  static Tween Fade(Graphic* g, float alpha, float duration);
  static Tween Fade(CanvasGroup* g, float alpha, float duration);
  static Tween ColorTo(Graphic* g, Color c, float duration);
  static Tween AnchorPos(RectTransform* rt, Vec2 p, float duration);
  static Tween SizeDelta(RectTransform* rt, Vec2 size, float duration);
  static Tween FillAmount(Image* img, float fill, float duration);
  static Tween Volume(AudioSource* src, float volume, float duration);

  static Sequence NewSequence();
  static Tween DelayedCall(float delay, std::function<void()> fn, bool unscaled = false);

  // Kill by target (sequences holding a tween on it go too) or by id; returns how many
  // tweens were stopped.
  static int Kill(Object* target, bool complete = false);
  static int Kill(const std::string& id, bool complete = false);
  static void KillAll(bool complete = false);
  static bool IsTweening(Object* target);
  static int ActiveCount();
};

}  // namespace engine
