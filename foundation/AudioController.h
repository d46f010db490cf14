#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/audio/Audio.h"
#include "engine/tween/Tween.h"

// Background music and sound effects through two sources, with the on/off settings kept in
// the preferences "music_audio" and "sfx_audio" (1 on, 0 off).
class AudioController : public engine::Component {
 public:
  static AudioController* Instance();

  bool isSfxMute = false;
  bool isMusicMute = false;
  engine::Ref<engine::AudioSource> sfxSource;
  engine::Ref<engine::AudioSource> musicSource;
  std::vector<engine::AudioClipPtr> soundGameplays;
  std::vector<engine::AudioClipPtr> soundEvent1001s;
  engine::AudioClipPtr acBG;
  float originVol = 1;

  void OnEnable() override;
  void Start() override;

  bool Music() const;
  void Music(bool on);
  bool SFX() const;
  void SFX(bool on);

  void PlaySfx(const engine::AudioClipPtr& clip);
  void PlaySoundGamePlay(const std::string& name);
  void PlaySoundEvent1001(const std::string& name);
  void PlayMusic(const engine::AudioClipPtr& clip, bool isLoop);

 private:
  void KillFade();
  engine::Tween fade_;
};

// Shrinks a button by 0.1 while pressed and plays its click sound.
class ButtonClickAudio : public engine::Component {
 public:
  engine::AudioClipPtr btnClickAudio;
  bool isNotScale = false;

  void Start() override;
  void OnPointerDown();
  void OnPointerUp();
  void OnPointerClick();

 private:
  engine::Vec3 baseScale_{1, 1, 1};
};

// Plays a clip a given real-time delay after each enable.
class AutoPlaySound : public engine::Component {
 public:
  engine::AudioClipPtr Audio;
  int delayMilisec = 0;

  void OnEnable() override;
};
