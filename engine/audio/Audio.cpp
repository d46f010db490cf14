/*
 * Loads or synthesises sounds by name, plays them on SDL_mixer channels and keeps play state by
 * clock when no device is open. A source's Play passes its clip to AudioSystem::Start, which logs
 * it, registers the source and returns a mixer channel or -1. Each LateUpdate, Refresh pushes
 * changed volumes to the channels that sources hold. Timing uses unscaled world time, so slowing
 * or stopping game time does not affect it.
 */
#include "engine/audio/Audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

namespace {
// GetClip also derives clip lengths from this rate, so it must match the one the mixer is opened
// with.
constexpr int kRate = 44100;
// Upper limit on sounds heard at once; with all channels busy, a new sound gets channel -1.
constexpr int kChannels = 48;
}  // namespace

AudioClip::~AudioClip() {
  if (chunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk));
}

AudioSystem::AudioSystem(World& world) : world_(world) {
  if (!world_.Config().headless) OpenDevice();
  hook_ = world_.AddFrameHook(World::Phase::LateUpdate, [this] { Refresh(); });
}

AudioSystem::~AudioSystem() {
  // The hook captures this, so it has to go before the system does.
  world_.RemoveFrameHook(hook_);
  if (opened_) {
    Mix_HaltChannel(-1);
    // A clip's destructor frees its chunk through the mixer, so the cache is emptied before the
    // mixer closes.
    clips_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

// Either failure leaves opened_ false, and the game carries on silently. If only the mixer fails,
// the SDL audio subsystem is shut again here, because the destructor does so only when opened_ is
// set.
void AudioSystem::OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info(std::string("audio: no device, playing silently (") + SDL_GetError() + ")");
    return;
  }
  if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Info(std::string("audio: cannot open the mixer, playing silently (") + Mix_GetError() + ")");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(kChannels);
  opened_ = true;
  silent_ = false;
}

// Tries the audio folder, then the sound table, then a generated tone, so a clip is returned even
// for an unknown name. The result is cached whichever way it was made, so a file added later is
// not picked up under that name.
AudioClipPtr AudioSystem::GetClip(const std::string& name) {
  for (auto& [n, c] : clips_)
    if (n == name) return c;
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  bool loaded = false;
  if (Files::IsSafeRelativeName(name)) {
    for (const char* ext : {".wav", ".ogg", ".mp3"}) {
      std::string path = Files::Join(Files::Join(world_.Config().dataPath, "audio"), name + ext);
      if (!Files::Exists(path)) continue;
      if (!opened_) {
        clip->length = 1;  // length unknown without a decoder; good enough when silent
        clip->source = path;
        loaded = true;
        break;
      }
      if (Mix_Chunk* ch = Mix_LoadWAV(path.c_str())) {
        clip->chunk = ch;
        // Loaded chunks are in the output format, two channels of two bytes each: 176400 bytes
        // last one second.
        clip->length = static_cast<float>(ch->alen) / (kRate * 2 * 2);
        clip->source = path;
        loaded = true;
        break;
      }
      // An unreadable file is not final; the next extension is tried, then the table.
      Log::Warning("audio: cannot read " + path + ": " + Mix_GetError());
    }
  }
  if (!loaded) {
    // The sound table names a system sample for some clips.
    std::string path = SoundFor(name);
    if (!path.empty() && Files::Exists(path)) {
      clip->source = path;
      if (!opened_) {
        clip->length = 1;
        loaded = true;
      } else if (Mix_Chunk* ch = Mix_LoadWAV(path.c_str())) {
        clip->chunk = ch;
        clip->length = static_cast<float>(ch->alen) / (kRate * 2 * 2);
        loaded = true;
      } else {
        Log::Warning("audio: cannot read " + path + ": " + Mix_GetError());
        clip->source.clear();
      }
    }
  }
  if (!loaded) {
    // A short tone, pitch from the name; music names get a longer one.
    clip->generated = true;
    // The rfind call at position 0 tests whether the name starts with "bg".
    bool music = name.find("music") != std::string::npos || name.rfind("bg", 0) == 0;
    clip->length = music ? 2.0f : 0.15f;
    size_t h = std::hash<std::string>{}(name);
    // Gives 24 pitches from 330 to 1020 Hz in steps of 30; a remainder of 5 gives 480.
    double freq = 330.0 + static_cast<double>(h % 24) * 30.0;
    if (opened_) {
      int n = static_cast<int>(clip->length * kRate);
      clip->samples.resize(static_cast<size_t>(n) * 2);
      for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // Fades in over 5 ms and out over the last 20 ms, so the tone does not click at its ends.
        double env = std::min(1.0, std::min(t * 200.0, (clip->length - t) * 50.0));
        auto v = static_cast<short>(std::sin(t * freq * 2 * M_PI) * env * 4000.0);
        clip->samples[2 * static_cast<size_t>(i)] = v;
        clip->samples[2 * static_cast<size_t>(i) + 1] = v;
      }
      // The chunk points into samples without copying, so that vector must not be resized while
      // the chunk is in use.
      clip->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip->samples.data()),
                                      static_cast<Uint32>(clip->samples.size() * sizeof(short)));
    }
  }
  clips_.emplace_back(name, clip);
  return clip;
}

std::string AudioSystem::SoundFor(const std::string& name) {
  if (!soundsRead_) {
    // Set before reading, so a missing or malformed table is tried only once.
    soundsRead_ = true;
    std::string path = Files::Join(Files::Join(world_.Config().dataPath, "audio"), "sounds.json");
    if (auto text = Files::Read(path)) {
      // With exceptions off, bad JSON yields a discarded value, which is not an object and ends in
      // the warning below.
      auto j = nlohmann::json::parse(*text, nullptr, false);
      if (j.is_object()) {
        for (auto& [k, v] : j.items())
          if (v.is_string()) sounds_[k] = v.get<std::string>();
      } else {
        Log::Warning("audio: " + path + " is not a sound table");
      }
    }
  }
  auto it = sounds_.find(name);
  return it == sounds_.end() ? "" : it->second;
}

void AudioSystem::SetChannelVolume(AudioChannel ch, float v) {
  (ch == AudioChannel::Music ? music_ : effects_) = std::clamp(v, 0.f, 1.f);
  // Applied at once instead of waiting for the next LateUpdate.
  Refresh();
}
float AudioSystem::ChannelVolume(AudioChannel ch) const { return ch == AudioChannel::Music ? music_ : effects_; }
void AudioSystem::SetMasterVolume(float v) {
  master_ = std::clamp(v, 0.f, 1.f);
  Refresh();
}

int AudioSystem::Start(AudioSource& src, const AudioClipPtr& clip, float volume, bool loop, bool oneShot) {
  // Logged before any playback check, so silent runs record it too. The volume is the source's
  // own, before channel and master volume.
  log_.push_back({clip->name, src.channel, volume, oneShot, world_.unscaledTime()});
  bool known = false;
  for (auto& r : sources_)
    if (r.Get() == &src) known = true;
  // Registered once however often it plays, so that Refresh can follow its volume.
  if (!known) sources_.emplace_back(&src);
  if (!opened_ || !clip->chunk) return -1;
  // The mixer picks a free channel; a loop count of -1 repeats without end and 0 plays once.
  int ch = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(clip->chunk), loop ? -1 : 0);
  if (ch >= 0) SetChannelGain(ch, volume * ChannelVolume(src.channel) * master_);
  return ch;
}

void AudioSystem::Halt(int channel) {
  if (opened_ && channel >= 0) Mix_HaltChannel(channel);
}

bool AudioSystem::ChannelPlaying(int channel, const AudioClip* clip) const {
  if (!opened_ || channel < 0 || !clip) return false;
  // A finished channel can be reused for another sound, so the chunk must match as well.
  return Mix_Playing(channel) && Mix_GetChunk(channel) == clip->chunk;
}

void AudioSystem::SetChannelGain(int channel, float gain) {
  // The gain is clamped to 0..1 and scaled to the mixer's range, where 0.5 becomes 64 of 128.
  if (opened_ && channel >= 0) Mix_Volume(channel, static_cast<int>(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME));
}

void AudioSystem::PauseChannel(int channel, bool paused) {
  if (!opened_ || channel < 0) return;
  if (paused)
    Mix_Pause(channel);
  else
    Mix_Resume(channel);
}

// Follows the sources' volumes (fades are tweens on AudioSource::volume).
void AudioSystem::Refresh() {
  // Sources that no longer exist are dropped even in silent mode, before any pointer is used.
  sources_.erase(std::remove_if(sources_.begin(), sources_.end(), [](const Ref<AudioSource>& r) { return !r; }),
                 sources_.end());
  if (!opened_) return;
  for (auto& r : sources_) {
    AudioSource* s = r.Get();
    if (s->channel_ < 0) continue;
    float gain = s->mute ? 0 : s->volume * ChannelVolume(s->channel) * master_;
    // The mixer is called only when the gain has changed since the last call.
    if (gain != s->appliedGain_) {
      SetChannelGain(s->channel_, gain);
      s->appliedGain_ = gain;
    }
  }
}

// ---------------------------------------------------------------- source

AudioSystem& AudioSource::System() const { return GetWorld().GetService<AudioSystem>(); }

void AudioSource::Play() {
  if (!clip) return;
  auto& sys = System();
  if (playing_) sys.Halt(channel_);
  channel_ = sys.Start(*this, clip, mute ? 0 : volume, loop, false);
  // No real gain is negative, so the next Refresh is sure to set the volume on the new channel.
  appliedGain_ = -1;
  startedAt_ = GetWorld().unscaledTime();
  pausedAt_ = -1;
  // Set even when no channel was given; isPlaying works out whether the sound is really going.
  playing_ = true;
}

void AudioSource::Stop() {
  if (!playing_) return;
  System().Halt(channel_);
  channel_ = -1;
  playing_ = false;
  pausedAt_ = -1;
}

void AudioSource::Pause() {
  // pausedAt_ doubles as the paused flag: negative means not paused. A second Pause keeps the
  // first time.
  if (!playing_ || pausedAt_ >= 0) return;
  pausedAt_ = GetWorld().unscaledTime();
  System().PauseChannel(channel_, true);
}

void AudioSource::UnPause() {
  if (pausedAt_ < 0) return;
  // Moves the start forward by the length of the pause. Started at 10, paused at 12 and resumed at
  // 15, it becomes 13, so time() still reads 2.
  startedAt_ += GetWorld().unscaledTime() - pausedAt_;
  pausedAt_ = -1;
  System().PauseChannel(channel_, false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
  if (!c) return;
  // The returned channel is not kept, so Stop, Pause and later volume changes do not reach a
  // one-shot.
  System().Start(*this, c, (mute ? 0 : volume) * volumeScale, false, true);
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip || pausedAt_ >= 0) return false;
  auto& sys = GetWorld().GetService<AudioSystem>();
  // With a device the mixer decides; otherwise the clip counts as playing until its length has
  // passed, or for as long as it loops.
  if (!sys.Silent() && clip->chunk) return sys.ChannelPlaying(channel_, clip.get());
  return loop || GetWorld().unscaledTime() - startedAt_ < clip->length;
}

float AudioSource::time() const {
  if (!playing_ || !clip) return 0;
  double end = pausedAt_ >= 0 ? pausedAt_ : GetWorld().unscaledTime();
  double t = end - startedAt_;
  // A looping clip wraps: 5 seconds into a clip of length 2 reads 1. A non-looping one stops at
  // its length.
  if (loop && clip->length > 0) t = std::fmod(t, static_cast<double>(clip->length));
  return static_cast<float>(std::min(t, static_cast<double>(clip->length)));
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

AudioClipPtr Audio::Clip(const std::string& name) { return System().GetClip(name); }
AudioSystem& Audio::System() { return World::Current().GetService<AudioSystem>(); }

}  // namespace engine
