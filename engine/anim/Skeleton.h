#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// One animation playing (or queued) on a track.
struct TrackEntry {
  std::string animation;
  bool loop = false;
  float timeScale = 1;
  float delay = 0;       // queued: seconds after the previous entry started (<= 0: after it ends)
  float trackTime = 0;   // seconds played
  float duration = 1;    // the animation's length
  bool started = false;
  int completions = 0;
  bool IsComplete() const { return !loop && trackTime >= duration; }
};

// Stand-in for the skeletal-animation runtime: named animations on tracks, set and queued,
// loop, time scales and skins, with start and completion events. It is drawn as the sprite
// "<skeleton>/<animation>" on the Image or SpriteRenderer of its object.
class SkeletonAnimation : public Component {
 public:
  std::string skeletonName = "skeleton";
  float timeScale = 1;
  std::string startingAnimation;
  bool startingLoop = true;
  bool unscaledTime = false;

  // Known animations and their lengths; an unknown name plays for `defaultDuration`.
  void SetAnimationDuration(const std::string& name, float seconds) { durations_[name] = seconds; }
  float AnimationDuration(const std::string& name) const;
  float defaultDuration = 1;

  std::shared_ptr<TrackEntry> SetAnimation(int track, const std::string& name, bool loop);
  std::shared_ptr<TrackEntry> AddAnimation(int track, const std::string& name, bool loop, float delay);
  void ClearTrack(int track);
  void ClearTracks();
  std::shared_ptr<TrackEntry> GetCurrent(int track) const;
  void SetSkin(const std::string& skin);
  const std::string& Skin() const { return skin_; }

  UiEvent<TrackEntry&> onStart, onComplete, onEnd;

  void Step(float dt);
  void Start() override;
  void Update() override;

 private:
  struct Track {
    std::shared_ptr<TrackEntry> current;
    std::vector<std::shared_ptr<TrackEntry>> queue;
    float sinceStart = 0;
  };
  void Begin(Track& t, std::shared_ptr<TrackEntry> e);
  void ShowSprite();
  std::map<int, Track> tracks_;
  std::map<std::string, float> durations_;
  std::string skin_;
};

// Stand-in for a timeline player: plays `duration` seconds of game time; at the end it holds,
// loops or stops. `onEvaluate` receives the time each frame for whatever the timeline drives.
class TimelinePlayer : public Component {
 public:
  enum class WrapMode { Hold, Loop, None };
  float duration = 1;
  bool playOnAwake = false;
  WrapMode extrapolationMode = WrapMode::None;
  std::function<void(double)> onEvaluate;
  UiEvent<> stopped;

  void Play();
  void Pause();
  void Resume();
  void Stop();
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  double time() const { return time_; }
  void SetTime(double t) { time_ = t; }

  void OnEnable() override;
  void Update() override;

 private:
  bool playing_ = false, paused_ = false;
  double time_ = 0;
};

}  // namespace engine
