/*
 * Runs AudioController and its helper components in a headless world, where sound is judged by
 * source state and a play log instead of by ear. Make builds the audio object, and a test then
 * changes preferences or calls the controller and moves time on by hand. Preferences that should
 * affect start-up have to be set before Make.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/audio/Audio.h"
#include "foundation/AudioController.h"
#include "tests/support/HeadlessWorld.h"

using engine::Audio;
using engine::AudioSystem;

namespace {

class AudioControllerTest : public HeadlessTest {
 protected:
  AudioController* ac = nullptr;
  engine::AudioSource* music = nullptr;
  engine::AudioSource* sfx = nullptr;

  void Make() {
    auto* go = world().CreateObject("Audio");
    music = go->AddComponent<engine::AudioSource>();
    music->channel = engine::AudioChannel::Music;
    music->volume = 0.8f;
    music->clip = Audio::Clip("bg_main");
    music->loop = true;
    sfx = go->AddComponent<engine::AudioSource>();
    // Kept inactive while the controller's fields are filled in, so that it does not start without
    // its sources and clips. Activation and one step then start it.
    go->SetActive(false);
    ac = go->AddComponent<AudioController>();
    ac->musicSource = music;
    ac->sfxSource = sfx;
    ac->soundGameplays = {Audio::Clip("sfx_merge_01"), Audio::Clip("sfx_spawn_manual")};
    go->SetActive(true);
    hw.Step();
  }

  std::vector<std::string> Played() {
    std::vector<std::string> out;
    // Only one-shot plays count as effects, which keeps the looping music out of the list.
    for (const auto& p : world().GetService<AudioSystem>().PlayLog())
      if (p.oneShot) out.push_back(p.clip);
    return out;
  }
};

TEST_F(AudioControllerTest, StartsAsInstanceAndPlaysMusicFromThePreferences) {
  Make();
  EXPECT_EQ(AudioController::Instance(), ac);
  EXPECT_FLOAT_EQ(ac->originVol, 0.8f);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(ac->isMusicMute);
}

TEST_F(AudioControllerTest, MusicOffInPreferencesKeepsTheSourceSilent) {
  engine::Prefs::SetInt("music_audio", 0);
  Make();
  EXPECT_TRUE(ac->isMusicMute);
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioControllerTest, EffectsOffPlaysNothingButMusicGoesOn) {
  Make();
  ac->PlaySoundGamePlay("sfx_merge_01");
  // An unknown clip name is ignored and leaves no entry in the log.
  ac->PlaySoundGamePlay("no_such_clip");
  EXPECT_EQ(Played(), (std::vector<std::string>{"sfx_merge_01"}));
  EXPECT_FLOAT_EQ(sfx->volume, 0.5f);

  ac->SFX(false);
  EXPECT_EQ(engine::Prefs::GetInt("sfx_audio"), 0);
  EXPECT_FALSE(ac->SFX());
  // Drops the effect played above, so an empty log proves that both the controller and the button
  // now keep quiet.
  world().GetService<AudioSystem>().ClearPlayLog();
  ac->PlaySoundGamePlay("sfx_spawn_manual");
  auto* button = world().CreateObject("Button")->AddComponent<ButtonClickAudio>();
  button->btnClickAudio = Audio::Clip("sfx_click");
  hw.Step();
  button->OnPointerClick();
  EXPECT_TRUE(Played().empty());
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioControllerTest, MusicFadesOutAndStopsThenFadesBackIn) {
  Make();
  ac->Music(false);
  EXPECT_EQ(engine::Prefs::GetInt("music_audio"), 0);
  // Half a second is partway through the fade, so the volume lies between 0 and 0.8 and the source
  // still plays. At 1.1 seconds in all the fade is over and the source has stopped.
  hw.Advance(0.5);
  EXPECT_GT(music->volume, 0.f);
  EXPECT_LT(music->volume, 0.8f);
  EXPECT_TRUE(music->isPlaying());
  hw.Advance(0.6);
  EXPECT_FLOAT_EQ(music->volume, 0.f);
  EXPECT_FALSE(music->isPlaying());

  ac->Music(true);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->clip->name, "bg_main");
  // The fade in returns to the volume the source had at start, 0.8.
  hw.Advance(1.1);
  EXPECT_FLOAT_EQ(music->volume, 0.8f);
}

TEST_F(AudioControllerTest, PlayMusicDoesNotRestartTheSameClip) {
  Make();
  // Moves playback away from zero, so a restart would show in time().
  hw.Advance(2);
  float before = music->time();
  ac->PlayMusic(Audio::Clip("bg_main"), true);
  EXPECT_FLOAT_EQ(music->time(), before);
  ac->PlayMusic(Audio::Clip("bg_event"), false);
  EXPECT_EQ(music->clip->name, "bg_event");
  EXPECT_FALSE(music->loop);
  EXPECT_FLOAT_EQ(music->volume, 0.5f);
}

TEST_F(AudioControllerTest, ButtonShrinksWhilePressed) {
  Make();
  auto* go = world().CreateObject("Button");
  go->localScale = {2, 2, 1};
  auto* b = go->AddComponent<ButtonClickAudio>();
  hw.Step();
  b->OnPointerDown();
  // Pressing takes 0.1 off an axis and does not multiply it: 2 becomes 1.9 and 1 becomes 0.9.
  EXPECT_FLOAT_EQ(go->localScale.x, 1.9f);
  EXPECT_FLOAT_EQ(go->localScale.z, 0.9f);
  b->OnPointerUp();
  EXPECT_FLOAT_EQ(go->localScale.x, 2.f);
  b->isNotScale = true;
  b->OnPointerDown();
  EXPECT_FLOAT_EQ(go->localScale.x, 2.f);
}

TEST_F(AudioControllerTest, AutoPlaySoundPlaysAfterItsDelayOnEachEnable) {
  Make();
  auto* panel = world().CreateObject("Panel");
  panel->SetActive(false);
  auto* s = panel->AddComponent<AutoPlaySound>();
  s->Audio = Audio::Clip("sfx_panel");
  s->delayMilisec = 300;
  world().SetTimeScale(0);  // the delay is real time
  panel->SetActive(true);
  hw.Advance(0.25);
  EXPECT_TRUE(Played().empty());
  hw.Advance(0.1);
  EXPECT_EQ(Played(), (std::vector<std::string>{"sfx_panel"}));
  // Enabling again starts a new delay. The log is not cleared, so the second play brings the count
  // to 2.
  panel->SetActive(false);
  panel->SetActive(true);
  hw.Advance(0.35);
  EXPECT_EQ(Played().size(), 2u);
}

}  // namespace
