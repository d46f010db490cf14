/*
 * Plays named keyframe states on a game object and keeps the clock of a particle effect. Each
 * frame Update feeds a time step to Step, which fires a pending trigger, advances the current
 * state and writes sampled scale, position and alpha through Apply. Play and Exit bracket a state:
 * Play always leaves the old state before it records the resting position that position keys are
 * added to. The particle half simulates nothing; it answers from a start time and a stop time.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

namespace {
// Linear between keys, held flat outside them. Keys must be non-empty and in ascending time order.
// With keys (0, 1) and (2, 3), t = 0.5 gives u = 0.25 and a result of 1.5.
template <class T>
T Sample(const std::vector<std::pair<float, T>>& keys, float t) {
  if (t <= keys.front().first) return keys.front().second;
  for (size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].first) {
      float span = keys[i].first - keys[i - 1].first;
      float u = span > 0 ? (t - keys[i - 1].first) / span : 1;
      return keys[i - 1].second + (keys[i].second - keys[i - 1].second) * u;
    }
  return keys.back().second;
}

// Looks at the object's own components only, not its children; the first receiver wins.
AlphaReceiver* FindAlpha(GameObject* go) {
  for (auto& c : go->Components())
    if (auto* a = dynamic_cast<AlphaReceiver*>(c.get())) return a;
  return nullptr;
}
}  // namespace

AnimationClip AnimationClip::Scale(std::string name, float length, Vec3 from, Vec3 to, bool loop) {
  AnimationClip c{std::move(name), length, loop, {{0.f, from}, {length, to}}, {}, {}};
  return c;
}
AnimationClip AnimationClip::Fade(std::string name, float length, float from, float to, bool loop) {
  AnimationClip c{std::move(name), length, loop, {}, {{0.f, from}, {length, to}}, {}};
  return c;
}
AnimationClip AnimationClip::Empty(std::string name, float length, bool loop) {
  return AnimationClip{std::move(name), length, loop, {}, {}, {}};
}

// A state with an existing name is replaced in its place, so the default stays valid; the first
// state added becomes the default. The returned reference points into states_, and adding another
// state can invalidate it.
AnimatorState& Animator::AddState(AnimatorState state) {
  if (state.clip.name.empty()) state.clip.name = state.name;
  for (auto& s : states_)
    if (s.name == state.name) {
      s = std::move(state);
      return s;
    }
  states_.push_back(std::move(state));
  if (defaultState_.empty()) defaultState_ = states_.back().name;
  return states_.back();
}

AnimatorState& Animator::AddState(const std::string& name, float length, bool loop) {
  AnimatorState s;
  s.name = name;
  s.clip = AnimationClip::Empty(name, length, loop);
  return AddState(std::move(s));
}

AnimatorState* Animator::FindState(const std::string& name) {
  // The state asked for is nearly always the current one, found last time.
  if (found_ < states_.size() && states_[found_].name == name) return &states_[found_];
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) {
      found_ = i;
      return &states_[i];
    }
  return nullptr;
}

bool Animator::HasState(const std::string& name) const {
  return std::any_of(states_.begin(), states_.end(), [&](const AnimatorState& s) { return s.name == name; });
}

// An unknown name leaves the current state running. A negative start is clamped to 0; 0.5 on a 2
// second clip starts at 1 second.
bool Animator::Play(const std::string& name, float normalizedTime) {
  AnimatorState* s = FindState(name);
  if (!s) {
    Log::Warning("Animator on '" + (gameObject() ? gameObject()->name : std::string("?")) + "': no state '" + name + "'");
    return false;
  }
  // Must come before basePosition_ is read, since it puts the object back at rest; otherwise the
  // old clip's offset would become part of the new base.
  Exit();
  current_ = name;
  time_ = std::max(0.f, normalizedTime) * s->clip.length;
  if (gameObject()) basePosition_ = gameObject()->localPosition;
  auto info = GetCurrentAnimatorStateInfo();
  for (auto& b : s->behaviours) b->OnStateEnter(*this, info);
  // Looks the state up again, so if a behaviour switched state on entry, the newer one is applied.
  Apply();
  return true;
}

void Animator::Exit() {
  if (current_.empty()) return;
  AnimatorState* s = FindState(current_);
  // Taken before current_ is cleared, because the info is looked up by that name.
  auto info = GetCurrentAnimatorStateInfo();
  if (s && !s->clip.positionKeys.empty() && gameObject()) gameObject()->localPosition = basePosition_;
  current_.clear();
  if (s)
    for (auto& b : s->behaviours) b->OnStateExit(*this, info);
}

void Animator::SetTrigger(const std::string& name) { triggers_[name] = true; }
void Animator::ResetAllTriggers() {
  for (auto& [name, set] : triggers_) set = false;
}
// Includes triggers that were reset, since resetting keeps the entry.
std::vector<std::string> Animator::TriggerNames() const {
  std::vector<std::string> out;
  for (auto& [name, set] : triggers_) out.push_back(name);
  return out;
}
void Animator::ResetTrigger(const std::string& name) { triggers_[name] = false; }
bool Animator::GetTrigger(const std::string& name) const {
  auto it = triggers_.find(name);
  return it != triggers_.end() && it->second;
}
bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}
float Animator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.f : it->second;
}
int Animator::GetInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
  AnimatorStateInfo info;
  for (auto& s : states_)
    if (s.name == current_) {
      info.name = s.name;
      info.tag = s.tag;
      // Playing time in seconds: a 2 second clip at a combined speed of 2 reports 1. The floor
      // avoids dividing by zero when the speed is 0.
      info.length = s.clip.length / std::max(1e-6f, std::abs(s.speed * speed));
      info.loop = s.clip.loop;
      // Not wrapped for loops: 2.5 means halfway through the third pass.
      info.normalizedTime = s.clip.length > 0 ? time_ / s.clip.length : 1.f;
    }
  return info;
}

void Animator::Step(float dt) {
  // Triggers fire in the animator's update: one naming a state plays it.
  for (auto& [name, set] : triggers_)
    if (set && HasState(name)) {
      // Cleared before Play so it fires once. At most one trigger fires per step, and one that
      // names no state stays set until reset.
      set = false;
      Play(name);
      break;
    }
  if (current_.empty()) return;
  AnimatorState* s = FindState(current_);
  if (!s) return;
  time_ += dt * speed * s->speed;
  float len = s->clip.length;
  if (!s->clip.loop && time_ >= len) {
    // Pins the last pose before moving on. Time past the end is dropped, so the next state starts
    // at 0; without a next state the pose holds.
    time_ = len;
    Apply(*s);
    if (!s->next.empty() && s->next != current_) {
      Play(s->next);
      return;
    }
  } else {
    Apply(*s);
  }
  if (!s->behaviours.empty() && FindState(current_) == s) {
    auto info = GetCurrentAnimatorStateInfo();
    for (auto& b : s->behaviours) b->OnStateUpdate(*this, info);
  }
}

void Animator::Apply() {
  if (AnimatorState* s = FindState(current_)) Apply(*s);
}

void Animator::Apply(const AnimatorState& s) {
  GameObject* go = gameObject();
  if (!go) return;
  const AnimationClip& c = s.clip;
  if (c.scaleKeys.empty() && c.positionKeys.empty() && c.alphaKeys.empty()) return;
  float t = time_;
  // A time of 2.5 on a 1 second loop samples at 0.5.
  if (c.loop && c.length > 0) t = std::fmod(time_, c.length);
  if (!c.scaleKeys.empty()) go->localScale = Sample(c.scaleKeys, t);
  // Position keys are offsets from the resting position, while scale and alpha keys are absolute
  // values.
  if (!c.positionKeys.empty()) go->localPosition = basePosition_ + Sample(c.positionKeys, t);
  if (!c.alphaKeys.empty())
    if (auto* a = FindAlpha(go)) a->SetAlpha(Sample(c.alphaKeys, t));
}

void Animator::OnEnable() {
  if (!defaultState_.empty() && HasState(defaultState_)) Play(defaultState_);
}

void Animator::Update() {
  Step(static_cast<float>(unscaledTime ? GetWorld().unscaledDeltaTime() : GetWorld().deltaTime()));
}

// Leaving the state also restores the resting position, so the next enable starts from it.
void Animator::OnDisable() { Exit(); }

// ---------------------------------------------------------------- particles

double ParticleSystem::Now() const {
  // start_ and stoppedAt_ are readings of this clock, so changing useUnscaledTime during a run
  // would compare two different clocks.
  return useUnscaledTime ? GetWorld().unscaledTime() : GetWorld().time();
}

void ParticleSystem::Play() {
  played_ = true;
  cleared_ = false;
  start_ = Now();
  stoppedAt_ = -1;
}

void ParticleSystem::Stop(bool clear) {
  if (!played_) return;
  // Negative means not stopped, so a second call keeps the first stop time. The cap keeps a late
  // stop from extending a finished run: started at 10 with duration 2, a stop at 15 records 12.
  if (stoppedAt_ < 0) stoppedAt_ = std::min(Now(), loop ? Now() : start_ + duration);
  if (clear) cleared_ = true;
}

void ParticleSystem::Clear() { cleared_ = true; }

bool ParticleSystem::isPlaying() const {
  if (!played_ || stoppedAt_ >= 0) return false;
  return loop || Now() - start_ < duration;
}

// Outlasts isPlaying by startLifetime, for particles already emitted: emission ending at 12 with a
// lifetime of 1 stays alive until 13. Clearing ends it at once, even while isPlaying is still
// true.
bool ParticleSystem::IsAlive() const {
  if (!played_ || cleared_) return false;
  if (isPlaying()) return true;
  double endEmit = stoppedAt_ >= 0 ? stoppedAt_ : start_ + duration;
  return Now() < endEmit + startLifetime;
}

// Keeps counting after a stop or past the duration; it is 0 before the first Play and after a
// disable.
float ParticleSystem::time() const { return played_ ? static_cast<float>(Now() - start_) : 0.f; }

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  played_ = false;
  stoppedAt_ = -1;
}

}  // namespace engine
