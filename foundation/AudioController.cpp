/*
 * Plays music and effects for the game through one shared controller and two small components that
 * feed it clips. The first controller to start fills the instance slot, reads the saved mute
 * settings and survives scene loads. The button and delayed-sound components look that instance up
 * when they need it and stay silent if there is none.
 */
#include "foundation/AudioController.h"

#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/World.h"

namespace {

engine::Ref<AudioController>& InstanceSlot() {
  static engine::Ref<AudioController> slot;
  return slot;
}

}  // namespace

AudioController* AudioController::Instance() { return InstanceSlot().Get(); }

void AudioController::OnEnable() {
  // Remembers the volume that Music(true) later fades back up to.
  if (musicSource) originVol = musicSource->volume;
}

void AudioController::Start() {
  if (!InstanceSlot()) {
    InstanceSlot() = this;
    isMusicMute = !Music();
    isSfxMute = !SFX();
    // Climbs to the topmost ancestor, so the object kept across scene loads is the root of this
    // hierarchy.
    engine::GameObject* root = gameObject();
    while (root->Parent()) root = root->Parent();
    GetWorld().DontDestroyOnLoad(root);
  }
  if (!isMusicMute && musicSource) musicSource->Play();
}

bool AudioController::Music() const { return engine::Prefs::GetInt("music_audio", 1) == 1; }

void AudioController::Music(bool on) {
  engine::Prefs::SetInt("music_audio", on ? 1 : 0);
  isMusicMute = !on;
  if (!musicSource) return;
  // Must precede the new fade: a leftover fade-out would fight over the volume and, on completing,
  // stop music that was just turned on.
  KillFade();
  engine::AudioSource* src = musicSource.Get();
  // The tween callbacks run over the next second, so they hold a Ref and test it each time instead
  // of relying on `src`.
  engine::Ref<engine::AudioSource> ref = musicSource;
  auto get = [ref] { return ref ? ref->volume : 0.f; };
  auto set = [ref](float v) {
    if (ref) ref->volume = v;
  };
  if (on) {
    src->Play();
    fade_ = engine::Tweens::To(get, set, originVol, 1.f).SetEase(engine::Ease::InSine).SetTarget(src);
  } else {
    fade_ = engine::Tweens::To(get, set, 0.f, 1.f)
                .SetEase(engine::Ease::OutSine)
                .SetTarget(src)
                .OnComplete([ref] {
                  if (ref) ref->Stop();
                });
  }
}

void AudioController::KillFade() {
  if (fade_.IsActive()) fade_.Kill();
}

bool AudioController::SFX() const { return engine::Prefs::GetInt("sfx_audio", 1) == 1; }

void AudioController::SFX(bool on) {
  engine::Prefs::SetInt("sfx_audio", on ? 1 : 0);
  isSfxMute = !on;
}

void AudioController::PlaySfx(const engine::AudioClipPtr& clip) {
  if (isSfxMute || !clip || !sfxSource) return;
  sfxSource->volume = 0.5f;
  sfxSource->PlayOneShot(clip);
}

void AudioController::PlaySoundGamePlay(const std::string& name) {
  if (isSfxMute) return;
  for (const auto& c : soundGameplays)
    if (c && c->name == name) PlaySfx(c);
}

void AudioController::PlaySoundEvent1001(const std::string& name) {
  if (isSfxMute) return;
  for (const auto& c : soundEvent1001s)
    if (c && c->name == name) PlaySfx(c);
}

void AudioController::PlayMusic(const engine::AudioClipPtr& clip, bool isLoop) {
  if (!musicSource || !clip) return;
  // Asking for the clip already set, compared by name, changes nothing, so the track does not
  // restart.
  if (musicSource->clip && musicSource->clip->name == clip->name) return;
  musicSource->volume = 0.5f;
  musicSource->clip = clip;
  musicSource->loop = isLoop;
  // While muted the clip is still stored, and Music(true) will play it.
  if (!isMusicMute) musicSource->Play();
}

// ---- ButtonClickAudio ----

void ButtonClickAudio::Start() { baseScale_ = gameObject()->localScale; }

void ButtonClickAudio::OnPointerDown() {
  if (isNotScale) return;
  // Computed from the scale saved in Start, so repeated presses do not add up: 1 becomes 0.9 each
  // time.
  gameObject()->localScale = {baseScale_.x - 0.1f, baseScale_.y - 0.1f, baseScale_.z - 0.1f};
}

void ButtonClickAudio::OnPointerUp() {
  if (isNotScale) return;
  gameObject()->localScale = baseScale_;
}

void ButtonClickAudio::OnPointerClick() {
  if (!btnClickAudio) return;
  if (auto* ac = AudioController::Instance()) ac->PlaySfx(btnClickAudio);
}

// ---- AutoPlaySound ----

void AutoPlaySound::OnEnable() {
  engine::AudioClipPtr clip = Audio;
  // The clip is captured by value, so the delayed call does not touch this component. A delay of
  // 1500 gives 1.5 seconds.
  Invoke(
      [clip] {
        if (!clip) return;
        if (auto* ac = AudioController::Instance()) ac->PlaySfx(clip);
      },
      delayMilisec / 1000.f, /*unscaled=*/true);
}
