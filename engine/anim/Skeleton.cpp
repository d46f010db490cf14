/*
 * Keeps time for named animations on numbered tracks, and for a single timeline, without moving
 * any bones. Update feeds frame time into Step, which advances each track's current entry, raises
 * completion events and promotes the next queued entry through Begin. Begin and ClearTrack raise
 * the end events, and ShowSprite turns the state of track 0 into a sprite name on the same object.
 * The timeline half is a small clock that hands its time to onEvaluate and applies its wrap mode
 * once duration is reached.
 */
#include "engine/anim/Skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"

namespace engine {

float SkeletonAnimation::AnimationDuration(const std::string& name) const {
  auto it = durations_.find(name);
  return it == durations_.end() ? defaultDuration : it->second;
}

// Makes e the track's current entry. The old entry's onEnd fires while it is still current, and
// onStart fires once the new one is in place.
void SkeletonAnimation::Begin(Track& t, std::shared_ptr<TrackEntry> e) {
  if (t.current && t.current != e) onEnd.Invoke(*t.current);
  t.current = std::move(e);
  t.sinceStart = 0;
  t.current->started = true;
  onStart.Invoke(*t.current);
  ShowSprite();
}

std::shared_ptr<TrackEntry> SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
  auto e = std::make_shared<TrackEntry>();
  e->animation = name;
  e->loop = loop;
  // The length is copied into the entry, so a later SetAnimationDuration affects only entries made
  // after it.
  e->duration = AnimationDuration(name);
  Track& t = tracks_[track];
  t.queue.clear();
  Begin(t, e);
  return e;
}

std::shared_ptr<TrackEntry> SkeletonAnimation::AddAnimation(int track, const std::string& name, bool loop, float delay) {
  auto e = std::make_shared<TrackEntry>();
  e->animation = name;
  e->loop = loop;
  e->delay = delay;
  e->duration = AnimationDuration(name);
  Track& t = tracks_[track];
  // With nothing on the track the entry starts at once and its delay plays no part.
  if (!t.current) {
    Begin(t, e);
  } else {
    t.queue.push_back(e);
  }
  return e;
}

void SkeletonAnimation::ClearTrack(int track) {
  auto it = tracks_.find(track);
  if (it == tracks_.end()) return;
  if (it->second.current) onEnd.Invoke(*it->second.current);
  // Erasing by key rather than by iterator stays valid if an onEnd handler has already removed the
  // track.
  tracks_.erase(track);
  ShowSprite();
}

void SkeletonAnimation::ClearTracks() {
  // ClearTrack erases from the map, so the ids are copied before the loop.
  std::vector<int> ids;
  for (auto& [id, t] : tracks_) ids.push_back(id);
  for (int id : ids) ClearTrack(id);
}

std::shared_ptr<TrackEntry> SkeletonAnimation::GetCurrent(int track) const {
  auto it = tracks_.find(track);
  return it == tracks_.end() ? nullptr : it->second.current;
}

void SkeletonAnimation::SetSkin(const std::string& skin) {
  skin_ = skin;
  ShowSprite();
}

void SkeletonAnimation::Step(float dt) {
  std::vector<int> ids;
  for (auto& [id, t] : tracks_) ids.push_back(id);
  for (int id : ids) {
    auto it = tracks_.find(id);
    if (it == tracks_.end() || !it->second.current) continue;
    Track& t = it->second;
    auto e = t.current;
    // Both time scales multiply, and sinceStart gets the same scaled step, so queue delays stretch
    // with the animation.
    float step = dt * timeScale * e->timeScale;
    float before = e->trackTime;
    e->trackTime += step;
    t.sinceStart += step;
    if (e->duration > 0) {
      int loopsBefore = static_cast<int>(before / e->duration);
      int loopsNow = static_cast<int>(e->trackTime / e->duration);
      if (e->loop) {
        // One completion per boundary crossed: with duration 1, a step from 0.9 to 3.2 raises
        // three.
        for (int i = loopsBefore; i < loopsNow; ++i) {
          ++e->completions;
          onComplete.Invoke(*e);
        }
      } else if (before < e->duration && e->trackTime >= e->duration) {
        ++e->completions;
        onComplete.Invoke(*e);
      }
    }
    // Handlers may have cleared or replaced the track, so it is looked up again and left alone
    // unless e is still current.
    it = tracks_.find(id);
    if (it == tracks_.end() || it->second.current != e || it->second.queue.empty()) continue;
    auto next = it->second.queue.front();
    // A positive delay counts from the current entry's start; zero or less counts from its end.
    // With duration 2 and delay -0.5 the next entry starts at 1.5.
    float startAt = next->delay > 0 ? next->delay : e->duration + next->delay;
    if (it->second.sinceStart >= startAt) {
      it->second.queue.erase(it->second.queue.begin());
      Begin(it->second, next);
    }
  }
}

void SkeletonAnimation::ShowSprite() {
  auto e = GetCurrent(0);
  // Skeleton "hero" with skin "red" playing "walk" gives "hero/red_walk"; an empty track 0 shows
  // "idle".
  std::string name = skeletonName + "/" + (skin_.empty() ? "" : skin_ + "_") + (e ? e->animation : "idle");
  if (auto* img = gameObject()->GetComponent<Image>()) img->sprite = name;
  if (auto* sr = gameObject()->GetComponent<SpriteRenderer>()) sr->sprite = name;
}

void SkeletonAnimation::Start() {
  // An animation already set on track 0 before Start is kept.
  if (!startingAnimation.empty() && !GetCurrent(0)) SetAnimation(0, startingAnimation, startingLoop);
  ShowSprite();
}

void SkeletonAnimation::Update() {
  Step(static_cast<float>(unscaledTime ? GetWorld().unscaledDeltaTime() : GetWorld().deltaTime()));
}

// ---------------------------------------------------------------- timeline

void TimelinePlayer::Play() {
  playing_ = true;
  paused_ = false;
  time_ = 0;
  if (onEvaluate) onEvaluate(time_);
}
void TimelinePlayer::Pause() {
  if (playing_) paused_ = true;
}
void TimelinePlayer::Resume() {
  // Resume also starts a stopped timeline, from its present time clamped into 0..duration rather
  // than from zero.
  if (!playing_) {
    playing_ = true;
    time_ = std::clamp(time_, 0.0, static_cast<double>(duration));
  }
  paused_ = false;
}
void TimelinePlayer::Stop() {
  // A paused timeline still counts as playing here, so it can be stopped; a second Stop raises no
  // event.
  if (!playing_) return;
  playing_ = false;
  paused_ = false;
  time_ = 0;
  stopped.Invoke();
}

void TimelinePlayer::OnEnable() {
  if (playOnAwake) Play();
}

void TimelinePlayer::Update() {
  if (!isPlaying()) return;
  time_ += GetWorld().deltaTime();
  if (time_ >= duration) {
    switch (extrapolationMode) {
      case WrapMode::Loop:
        // The overshoot carries into the next round: duration 2 and time 2.3 continue at 0.3. A
        // zero duration skips fmod, which would give NaN.
        time_ = duration > 0 ? std::fmod(time_, static_cast<double>(duration)) : 0;
        break;
      case WrapMode::Hold:
        // Hold keeps playing, so onEvaluate goes on receiving the end time every frame.
        time_ = duration;
        break;
      case WrapMode::None:
        // The end time is evaluated first because Stop resets the time to zero.
        if (onEvaluate) onEvaluate(duration);
        Stop();
        return;
    }
  }
  if (onEvaluate) onEvaluate(time_);
}

}  // namespace engine
