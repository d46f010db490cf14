/*
 * Runs tweens over time and combines them into sequences. Factories build a core, register it with
 * the current world's manager and return a light handle whose setters write into that shared core.
 * Once a frame the manager adds the time step to a core's elapsed time and calls Goto, which turns
 * time into loop and progress, applies the value and fires callbacks. A sequence is itself a core
 * that drives its items with the same Goto, so an adopted tween leaves the manager's care.
 * Callbacks may kill or create tweens at almost any point, hence the repeated killed checks and
 * list snapshots.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

namespace detail {

// The delay counts once, before the first loop: delay 0.5, duration 2 and 3 loops give 6.5.
// Endless tweens report a huge number instead of infinity.
double TweenCore::FullDuration() const {
  if (loops < 0) return 1e18;
  return delay + static_cast<double>(duration) * std::max(1, loops);
}

// Places the tween at absolute time t, delay included, so it can go backwards as well as forwards.
// With forceEnd it skips the delay and lands on the end, the one way an endless tween completes.
void TweenCore::Goto(double t, bool forceEnd) {
  if (killed) return;
  elapsed = t;
  if (!forceEnd && t < delay) return;
  if (!started) {
    started = true;
    if (onStart) onStart();
    // onStart may have killed the tween; going on would still write a value to its target.
    if (killed) return;
  }
  double p = t - delay;
  int n = loops < 0 ? -1 : std::max(1, loops);
  // A zero duration with finite loops is done at once, which also keeps it away from the division
  // below.
  bool done = forceEnd || (n > 0 && (duration <= 0 || p >= static_cast<double>(duration) * n));
  int loopIdx = 0;
  float u = 1;
  // The end is taken as the last loop at u = 1 rather than computed, so it is hit exactly whatever
  // the frame step.
  if (done) {
    loopIdx = (n > 0 ? n : 1) - 1;
  } else if (duration > 0) {
    // With duration 2 and p = 5, floor(2.5) gives loop 2 and u = (5 - 4) / 2 = 0.5.
    loopIdx = static_cast<int>(std::floor(p / duration));
    u = static_cast<float>((p - static_cast<double>(loopIdx) * duration) / duration);
  }
  // Odd loops run backwards, so a Yoyo of 2 loops ends on loop 1 with u = 0, back at its starting
  // value.
  if (loopType == LoopType::Yoyo && loopIdx % 2 == 1) u = 1 - u;
  ApplyAt(u);
  if (killed) return;
  if (onUpdate) onUpdate();
  if (done && !finished) {
    // Set before the callback, so an onComplete that kills this tween with complete = true does
    // not jump to the end and fire again.
    finished = true;
    if (onComplete) onComplete();
  }
}

struct SequenceCore : TweenCore {
  struct Item {
    float start = 0;
    std::shared_ptr<TweenCore> tween;
    std::function<void()> callback;
  };
  std::vector<Item> items;
  float lastStart = 0;  // start of the last appended tween, for Join
  // Position of the last ApplyAt; -1 lies before every start, so a callback at 0 fires on the
  // first pass.
  double lastPos = -1;

  // Stretches the duration to the latest item end, an endless item counting as one pass. It never
  // shrinks, since the duration may also hold intervals that no item accounts for.
  void Recompute() {
    float d = 0;
    for (auto& it : items) {
      float end = it.start + (it.tween ? static_cast<float>(it.tween->loops < 0 ? it.tween->delay + it.tween->duration
                                                                                 : it.tween->FullDuration())
                                       : 0.f);
      d = std::max(d, end);
    }
    duration = std::max(duration, d);
  }

  // Moves the items to the position that u stands for. Time may run backwards here, in a Yoyo loop
  // or when a loop starts over.
  void ApplyAt(float u) override {
    double pos = static_cast<double>(Eased(u)) * duration;
    bool forward = pos >= lastPos;
    auto visit = [&](Item& it) {
      if (killed) return;
      if (it.callback) {
        // Fires for starts in (lastPos, pos]: moving from 0.9 to 1.1 fires a callback at 1, and
        // the next step to 1.3 does not repeat it. Moving backwards fires none.
        if (forward && it.start > lastPos && it.start <= pos) it.callback();
        else if (forward && it.start == 0 && lastPos < 0) it.callback();
        return;
      }
      auto& c = *it.tween;
      if (c.killed) return;
      double ct = pos - it.start;
      // An item not reached yet stays untouched, so it does not start early. One already started
      // is clamped to 0 below, which rewinds it.
      if (ct < 0 && !c.started) return;
      double full = c.loops < 0 ? c.delay + c.duration : c.FullDuration();
      ct = std::clamp(ct, 0.0, full);
      // Moved back before its end, the item may complete again on the next pass.
      if (ct < full) c.finished = false;
      // Goto never finds an endless tween done by time alone, so its end has to be forced.
      if (c.loops < 0 && ct >= full) {
        c.Goto(ct, true);
      } else {
        c.Goto(ct);
      }
    };
    // Backwards visits run in reverse, so where two items write the same property the earlier one
    // has the last word, as it should at an earlier time.
    if (forward)
      for (auto& it : items) visit(it);
    else
      for (auto it = items.rbegin(); it != items.rend(); ++it) visit(*it);
    lastPos = pos;
  }
};

}  // namespace detail

namespace {
TweenManager& Manager() { return World::Current().GetService<TweenManager>(); }

// Lets onKill run at most once, even when a callback inside KillCore kills the same tween again.
void NotifyEnd(detail::TweenCore& t) {
  if (t.endNotified) return;
  t.endNotified = true;
  if (t.onKill) t.onKill();
}

// Ends a tween for good, optionally jumping to its end first, which also fires onComplete. A tween
// whose target is dead is neither moved nor told through onKill.
void KillCore(detail::TweenCore& t, bool complete) {
  if (t.killed) return;
  if (complete && !t.finished && !t.TargetDead()) t.Goto(t.FullDuration(), true);
  // Set before the items and onKill are dealt with, so a nested kill of this tween returns at
  // once.
  t.killed = true;
  if (auto* seq = dynamic_cast<detail::SequenceCore*>(&t))
    for (auto& it : seq->items)
      if (it.tween) KillCore(*it.tween, false);
  if (t.TargetDead())
    t.endNotified = true;
  else
    NotifyEnd(t);
}

template <class T>
Tween MakeValue(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
  auto t = std::make_shared<detail::ValueTween<T>>();
  t->get = std::move(get);
  t->set = std::move(set);
  t->to = end;
  t->duration = std::max(0.f, duration);
  // Registered at once, so it runs without a Play call. Setters chained onto the returned handle
  // take effect before its first step, as Advance works on a snapshot taken earlier.
  Manager().Add(t);
  return Tween(t);
}

Tween WithTarget(Tween t, Object* target) {
  t.SetTarget(target);
  return t;
}
}  // namespace

// ---------------------------------------------------------------- handle

Tween& Tween::SetEase(Ease e) {
  if (core) core->ease = e;
  return *this;
}
Tween& Tween::SetEase(Curve c) {
  if (core) core->curve = std::move(c);
  return *this;
}
Tween& Tween::SetDelay(float s) {
  if (core) core->delay = std::max(0.f, s);
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (core) {
    // 0 is read as a single run; a negative count means endless.
    core->loops = loops == 0 ? 1 : loops;
    core->loopType = type;
  }
  return *this;
}
Tween& Tween::SetUnscaled(bool u) {
  if (core) core->unscaled = u;
  return *this;
}
Tween& Tween::SetId(std::string id) {
  if (core) core->id = std::move(id);
  return *this;
}
Tween& Tween::SetTarget(Object* target) {
  // Keeps the object's token rather than its pointer, so the tween can tell later that the object
  // is gone.
  if (core) core->target = target ? target->Token() : nullptr;
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
  if (core) core->onStart = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (core) core->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (core) core->onComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
  if (core) core->onKill = std::move(fn);
  return *this;
}
void Tween::Kill(bool complete) {
  if (core) KillCore(*core, complete);
}
void Tween::Pause() {
  if (core) core->paused = true;
}
void Tween::Play() {
  if (core) core->paused = false;
}
bool Tween::IsActive() const { return core && !core->killed && !core->finished && !core->TargetDead(); }
bool Tween::IsPlaying() const { return IsActive() && !core->paused; }
// Leaves out the delay, unlike FullDuration, and gives the length of one pass for an endless
// tween.
float Tween::Duration(bool includeLoops) const {
  if (!core) return 0;
  if (!includeLoops || core->loops < 0) return core->duration;
  return core->duration * static_cast<float>(std::max(1, core->loops));
}
// Includes the time spent in the delay.
float Tween::Elapsed() const { return core ? static_cast<float>(core->elapsed) : 0.f; }
const std::string& Tween::Id() const {
  // Returned by reference, so an empty handle needs a string that outlives the call.
  static const std::string empty;
  return core ? core->id : empty;
}

// ---------------------------------------------------------------- sequence

namespace {
// The cast is unchecked: it relies on a Sequence handle holding a SequenceCore, as NewSequence
// makes it. An empty handle gives null.
detail::SequenceCore* Seq(const Tween& t) { return static_cast<detail::SequenceCore*>(t.core.get()); }
// Hands a tween over to the sequence. A tween can have one driver only, so one already in a
// sequence is refused, as are killed ones and the sequence itself.
bool Adopt(detail::SequenceCore* s, const Tween& t) {
  if (!s || !t.core || t.core.get() == s || t.core->killed || t.core->inSequence) {
    Log::Warning("Sequence: cannot add this tween");
    return false;
  }
  // From here the manager skips the tween and drops it from its list at the next sweep.
  t.core->inSequence = true;
  if (t.core->loops < 0) t.core->loops = 1;  // a sequence needs an end
  return true;
}
}  // namespace

Sequence& Sequence::Append(Tween t) {
  auto* s = Seq(*this);
  if (!Adopt(s, t)) return *this;
  // The current end, intervals included: after Append of 1 s and Join of 2 s, the next Append
  // starts at 2.
  float at = s->duration;
  s->items.push_back({at, t.core, nullptr});
  s->lastStart = at;
  // The item's delay, duration and loops are measured here, so set them before adding it; a later
  // change is not seen until another tween is added.
  s->Recompute();
  return *this;
}
Sequence& Sequence::Join(Tween t) {
  auto* s = Seq(*this);
  if (!Adopt(s, t)) return *this;
  // Starts together with the last appended tween. Inserted tweens and callbacks do not move that
  // mark.
  s->items.push_back({s->lastStart, t.core, nullptr});
  s->Recompute();
  return *this;
}
Sequence& Sequence::Insert(float at, Tween t) {
  auto* s = Seq(*this);
  if (!Adopt(s, t)) return *this;
  s->items.push_back({std::max(0.f, at), t.core, nullptr});
  s->Recompute();
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  // No item is stored: the longer duration alone pushes the next Append back, or holds the
  // sequence open at its end.
  if (auto* s = Seq(*this)) s->duration += std::max(0.f, seconds);
  return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
  auto* s = Seq(*this);
  if (!s) return *this;
  seconds = std::max(0.f, seconds);
  // Shifts items, the Join mark and the duration alike, so their relative timing is kept.
  for (auto& it : s->items) it.start += seconds;
  s->lastStart += seconds;
  s->duration += seconds;
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (auto* s = Seq(*this)) s->items.push_back({s->duration, nullptr, std::move(fn)});
  return *this;
}
Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
  if (auto* s = Seq(*this)) {
    s->items.push_back({std::max(0.f, at), nullptr, std::move(fn)});
    // Without this a callback past the end would never be reached.
    s->duration = std::max(s->duration, at);
  }
  return *this;
}

// ---------------------------------------------------------------- manager

TweenManager::TweenManager(World& world) : world_(world) {
  hook_ = world_.AddFrameHook(World::Phase::Update,
                              [this] { Advance(world_.deltaTime(), world_.unscaledDeltaTime()); });
}

TweenManager::~TweenManager() {
  world_.RemoveFrameHook(hook_);
  // Sets the flag directly instead of calling KillCore, which would run onKill. Handles still held
  // elsewhere then report inactive.
  for (auto& t : active_) t->killed = true;  // no callbacks while the world goes away
}

void TweenManager::Add(const std::shared_ptr<detail::TweenCore>& t) { active_.push_back(t); }

void TweenManager::Advance(double scaledDt, double unscaledDt) {
  // Callbacks may add tweens and reallocate active_, so a copy is walked. It also keeps each core
  // alive through its own callbacks, and a tween created now first moves in the next frame.
  auto snapshot = active_;
  for (auto& t : snapshot) {
    if (t->killed || t->finished || t->inSequence) continue;
    if (t->TargetDead()) {
      KillCore(*t, false);
      continue;
    }
    if (t->paused) continue;
    t->Goto(t->elapsed + (t->unscaled ? unscaledDt : scaledDt));
  }
  // Ended tweens leave the list before their onKill runs, because that callback may add to active_
  // in turn.
  std::vector<std::shared_ptr<detail::TweenCore>> ended;
  auto it = std::remove_if(active_.begin(), active_.end(), [&](const std::shared_ptr<detail::TweenCore>& t) {
    if (t->inSequence) return true;
    if (t->killed || t->finished) {
      ended.push_back(t);
      return true;
    }
    return false;
  });
  active_.erase(it, active_.end());
  for (auto& t : ended)
    if (!t->killed) KillCore(*t, false);
}

// Looks at top-level tweens only and returns how many it killed, a sequence counting as one. The
// flags are read again at each turn, since an earlier callback may have ended a later match.
int TweenManager::Kill(const std::function<bool(detail::TweenCore&)>& match, bool complete) {
  int n = 0;
  auto snapshot = active_;
  for (auto& t : snapshot)
    if (!t->killed && !t->inSequence && !t->finished && match(*t)) {
      KillCore(*t, complete);
      ++n;
    }
  return n;
}

int TweenManager::ActiveCount() const {
  int n = 0;
  for (auto& t : active_)
    if (!t->killed && !t->finished && !t->inSequence && !t->TargetDead()) ++n;
  return n;
}

bool TweenManager::Any(const std::function<bool(detail::TweenCore&)>& match) const {
  for (auto& t : active_)
    if (!t->killed && !t->finished && !t->inSequence && match(*t)) return true;
  return false;
}

// ---------------------------------------------------------------- entry points

Tween Tweens::To(std::function<float()> g, std::function<void(float)> s, float e, float d) {
  return MakeValue<float>(std::move(g), std::move(s), e, d);
}
Tween Tweens::To(std::function<int()> g, std::function<void(int)> s, int e, float d) {
  return MakeValue<int>(std::move(g), std::move(s), e, d);
}
Tween Tweens::To(std::function<Vec2()> g, std::function<void(Vec2)> s, Vec2 e, float d) {
  return MakeValue<Vec2>(std::move(g), std::move(s), e, d);
}
Tween Tweens::To(std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 e, float d) {
  return MakeValue<Vec3>(std::move(g), std::move(s), e, d);
}
Tween Tweens::To(std::function<Color()> g, std::function<void(Color)> s, Color e, float d) {
  return MakeValue<Color>(std::move(g), std::move(s), e, d);
}
Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue) {
  return MakeValue<float>([from] { return from; }, std::move(onValue), to, duration);
}

Tween Tweens::Move(GameObject* go, Vec3 end, float d) {
  // The empty handle accepts every setter and does nothing, so callers may chain without checking.
  if (!go) return {};
  // The lambdas hold a bare pointer. The target is what makes Advance kill the tween once the
  // object is gone, instead of calling them.
  return WithTarget(To([go] { return go->WorldPosition(); }, [go](Vec3 v) { go->SetWorldPosition(v); }, end, d), go);
}
Tween Tweens::MoveLocal(GameObject* go, Vec3 end, float d) {
  if (!go) return {};
  return WithTarget(To([go] { return go->localPosition; }, [go](Vec3 v) { go->localPosition = v; }, end, d), go);
}
Tween Tweens::MoveLocalX(GameObject* go, float x, float d) {
  if (!go) return {};
  // Writes x alone, so it can run alongside a tween of y.
  return WithTarget(To([go] { return go->localPosition.x; }, [go](float v) { go->localPosition.x = v; }, x, d), go);
}
Tween Tweens::MoveLocalY(GameObject* go, float y, float d) {
  if (!go) return {};
  return WithTarget(To([go] { return go->localPosition.y; }, [go](float v) { go->localPosition.y = v; }, y, d), go);
}
Tween Tweens::Scale(GameObject* go, Vec3 end, float d) {
  if (!go) return {};
  return WithTarget(To([go] { return go->localScale; }, [go](Vec3 v) { go->localScale = v; }, end, d), go);
}
Tween Tweens::Scale(GameObject* go, float end, float d) { return Scale(go, Vec3{end, end, end}, d); }
Tween Tweens::Rotate(GameObject* go, float deg, float d) {
  if (!go) return {};
  return WithTarget(To([go] { return go->localRotation; }, [go](float v) { go->localRotation = v; }, deg, d), go);
}

// A sine of `vibrato` half-waves fading linearly to 0, its negative swings scaled by elasticity.
// With vibrato 2 and elasticity 0.5, t = 0.25 gives 1 * 0.75 = 0.75, and t = 0.75 gives -0.25 *
// 0.5 = -0.125.
float Tweens::PunchCurve(float t, int vibrato, float elasticity) {
  // Exactly 0 at both ends, so a punch finishes on its base without rounding error.
  if (t <= 0 || t >= 1) return 0;
  float f = std::sin(t * 3.14159265f * static_cast<float>(std::max(1, vibrato))) * (1 - t);
  return f < 0 ? f * std::clamp(elasticity, 0.f, 1.f) : f;
}

namespace {
Tween Punch(GameObject* go, Vec3 punch, float duration, int vibrato, float elasticity, bool scale) {
  if (!go) return {};
  // Shared, because copies of the setter must see the same base.
  auto base = std::make_shared<std::optional<Vec3>>();
  auto t = Tweens::To([] { return 0.f; },
                      [go, base, punch, vibrato, elasticity, scale](float u) {
                        Vec3& v = scale ? go->localScale : go->localPosition;
                        // Read at the first step, not at creation, so a delayed or sequenced punch
                        // starts from wherever the object is by then.
                        if (!*base) *base = v;
                        v = **base + punch * Tweens::PunchCurve(u, vibrato, elasticity);
                      },
                      1.f, duration);
  // Linear keeps u equal to plain progress, which PunchCurve expects.
  t.SetEase(Ease::Linear).SetTarget(go);
  return t;
}
}  // namespace

Tween Tweens::PunchScale(GameObject* go, Vec3 punch, float d, int vibrato, float elasticity) {
  return Punch(go, punch, d, vibrato, elasticity, true);
}
Tween Tweens::PunchPosition(GameObject* go, Vec3 punch, float d, int vibrato, float elasticity) {
  return Punch(go, punch, d, vibrato, elasticity, false);
}

Sequence Tweens::NewSequence() {
  auto s = std::make_shared<detail::SequenceCore>();
  // Linear makes positions real seconds; another ease would bend the start times of the items.
  s->ease = Ease::Linear;
  Manager().Add(s);
  return Sequence(s);
}

// An empty sequence whose length is the delay. With a delay of 0 or less, fn still waits for the
// manager's next step. Killing it with complete runs fn early, without complete drops it, and
// OnComplete on the handle replaces it.
Tween Tweens::DelayedCall(float delay, std::function<void()> fn, bool unscaled) {
  auto s = std::make_shared<detail::SequenceCore>();
  s->ease = Ease::Linear;
  s->duration = std::max(0.f, delay);
  s->unscaled = unscaled;
  s->onComplete = std::move(fn);
  Manager().Add(s);
  return Tween(s);
}

namespace {
// A tween on the target, or a sequence holding one (the sequence goes with it).
bool Targets(const detail::TweenCore& t, const ObjectToken* tok) {
  if (t.target.get() == tok) return true;
  if (auto* seq = dynamic_cast<const detail::SequenceCore*>(&t))
    for (auto& it : seq->items)
      if (it.tween && Targets(*it.tween, tok)) return true;
  return false;
}
}  // namespace

// Matching a sequence by one item stops the whole of it, items for other objects included, and
// adds one to the count.
int Tweens::Kill(Object* target, bool complete) {
  if (!target) return 0;
  auto tok = target->Token().get();
  return Manager().Kill([tok](detail::TweenCore& t) { return Targets(t, tok); }, complete);
}
// Ids of tweens inside a sequence are not looked at; give the sequence itself the id.
int Tweens::Kill(const std::string& id, bool complete) {
  return Manager().Kill([&id](detail::TweenCore& t) { return t.id == id; }, complete);
}
void Tweens::KillAll(bool complete) {
  Manager().Kill([](detail::TweenCore&) { return true; }, complete);
}
bool Tweens::IsTweening(Object* target) {
  if (!target) return false;
  auto tok = target->Token().get();
  return Manager().Any([tok](detail::TweenCore& t) { return Targets(t, tok); });
}
int Tweens::ActiveCount() { return Manager().ActiveCount(); }

}  // namespace engine
