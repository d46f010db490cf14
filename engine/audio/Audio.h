#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"

namespace engine {

enum class AudioChannel { Music, Effects };

// A sound by name: a file under data/audio/ (.wav, .ogg, .mp3), else the sample that the
// sound table data/audio/sounds.json names for it (a clip name -> a file path), else a
// short generated tone whose pitch comes from the name.
class AudioClip {
 public:
  ~AudioClip();
  std::string name;
  float length = 0;     // seconds
  bool generated = false;
  std::string source;     // the file it was read from ("" when generated)
  void* chunk = nullptr;  // the mixer's sample (none when silent)
  std::vector<short> samples;
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioSource;

// The world's audio: clips by name, channel volumes, and the mixer (SDL_mixer in a window,
// silent when headless or when no audio device opens). Silent mode still keeps play state
// by time, so the game logic sees clips play and end.
class AudioSystem : public WorldService {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  AudioClipPtr GetClip(const std::string& name);
  bool Silent() const { return silent_; }

  void SetChannelVolume(AudioChannel ch, float v);
  float ChannelVolume(AudioChannel ch) const;
  void SetMasterVolume(float v);
  float MasterVolume() const { return master_; }

  // Every clip started, in order (tests and the developer overlay read it).
  struct Played {
    std::string clip;
    AudioChannel channel;
    float volume;
    bool oneShot;
    double time;
  };
  const std::vector<Played>& PlayLog() const { return log_; }
  void ClearPlayLog() { log_.clear(); }

 private:
  friend class AudioSource;
  int Start(AudioSource& src, const AudioClipPtr& clip, float volume, bool loop, bool oneShot);
  void Halt(int channel);
  bool ChannelPlaying(int channel, const AudioClip* clip) const;
  void SetChannelGain(int channel, float gain);
  void PauseChannel(int channel, bool paused);
  void OpenDevice();
  std::string SoundFor(const std::string& name);
  void Refresh();

  World& world_;
  bool silent_ = true;
  bool opened_ = false;
  int hook_ = 0;
  float master_ = 1, music_ = 1, effects_ = 1;
  std::vector<std::pair<std::string, AudioClipPtr>> clips_;
  std::vector<Played> log_;
  std::vector<Ref<AudioSource>> sources_;
  bool soundsRead_ = false;
  std::map<std::string, std::string> sounds_;
};

// A sound emitter on an object, as the game's music and effects sources.
class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  float volume = 1;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;
  AudioChannel channel = AudioChannel::Effects;

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Plays `c` once beside whatever plays (several may overlap).
  void PlayOneShot(const AudioClipPtr& c, float volumeScale = 1);
  bool isPlaying() const;
  float time() const;  // seconds into the clip

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  AudioSystem& System() const;
  int channel_ = -1;
  double startedAt_ = 0;
  double pausedAt_ = -1;
  bool playing_ = false;
  float appliedGain_ = -1;
};

// Shortcuts on the current world's audio system.
struct Audio {
  static AudioClipPtr Clip(const std::string& name);
  static AudioSystem& System();
};

}  // namespace engine
