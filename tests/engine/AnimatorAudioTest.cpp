/*
 * Checks animations, particles and sounds by moving the clock in fixed steps and reading their
 * state at known moments. The animator tests follow an object's scale, which shows how far the
 * playing clip has come, and use behaviours to record what the state machine calls. Particles and
 * silent audio are judged by elapsed time alone. The mixer test builds a second, non-headless
 * world, because a headless one keeps its audio silent.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

class AnimatorTest : public HeadlessTest {};

namespace {
struct Recorder : StateMachineBehaviour {
  std::vector<std::string>* log;
  explicit Recorder(std::vector<std::string>* l) : log(l) {}
  void OnStateEnter(Animator&, const AnimatorStateInfo& i) override { log->push_back("enter " + i.name); }
  void OnStateExit(Animator&, const AnimatorStateInfo& i) override { log->push_back("exit " + i.name); }
};
}  // namespace

TEST_F(AnimatorTest, PlaysNamedStatesWithLengthAndClips) {
  auto* go = world().CreateObject("item");
  auto* anim = go->AddComponent<Animator>();
  std::vector<std::string> log;
  AnimatorState idle{"Idle", "rest", AnimationClip::Empty("Idle", 1, true), 1, "", {}};
  // "fx" is the tag that IsTag asks for, and the "Idle" after the clip names the state that
  // follows when the clip ends.
  AnimatorState pop{"Pop", "fx", AnimationClip::Scale("Pop", 0.5f, {1, 1, 1}, {2, 2, 2}), 1, "Idle", {}};
  pop.behaviours.push_back(std::make_shared<Recorder>(&log));
  anim->AddState(idle);
  anim->AddState(pop);
  EXPECT_TRUE(anim->Play("Pop"));
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo().length, 0.5f);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo().IsTag("fx"));
  hw.Step(3, 0.1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo().IsName("Pop"));
  // 0.3 s of a 0.5 s clip is 60 percent of the way from 1 to 2, hence 1.6.
  EXPECT_NEAR(go->localScale.x, 1.6f, 1e-3);
  hw.Step(3, 0.1);  // clip ended: on to Idle
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  // The clip of Idle is empty and writes no scale, so the last value of Pop stays.
  EXPECT_FLOAT_EQ(go->localScale.x, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"enter Pop", "exit Pop"}));
  EXPECT_FALSE(anim->Play("Missing"));
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
}

// States added or replaced while one plays: the playing state's new clip drives the object
// from the next step, and its behaviours hear every step.
TEST_F(AnimatorTest, StatesChangedWhilePlaying) {
  auto* go = world().CreateObject("item");
  auto* anim = go->AddComponent<Animator>();
  struct Counter : StateMachineBehaviour {
    int updates = 0;
    void OnStateUpdate(Animator&, const AnimatorStateInfo& i) override {
      if (i.IsName("Grow")) ++updates;
    }
  };
  // Shared ownership: the replacement state made from a copy further down reports to this same
  // counter.
  auto counter = std::make_shared<Counter>();
  AnimatorState grow{"Grow", "", AnimationClip::Scale("Grow", 1, {1, 1, 1}, {3, 3, 3}, true), 1, "", {counter}};
  anim->AddState(AnimatorState{"First", "", AnimationClip::Empty("First", 1), 1, "", {}});
  anim->AddState(grow);
  ASSERT_TRUE(anim->Play("Grow"));
  hw.Step(2, 0.25);
  // Half of the one-second clip: 1 + 0.5 * 2 = 2.
  EXPECT_NEAR(go->localScale.x, 2, 1e-3);
  // Forty more states make the list outgrow its storage, so the playing state must survive a move
  // of its neighbours and itself.
  for (int i = 0; i < 40; ++i) anim->AddState("Extra" + std::to_string(i), 1);  // the list grows under it
  hw.Step(1, 0.25);
  EXPECT_NEAR(go->localScale.x, 2.5f, 1e-3);
  AnimatorState shrink = grow;  // the same state, a new clip
  shrink.clip = AnimationClip::Scale("Grow", 1, {1, 1, 1}, {0, 0, 0}, true);
  anim->AddState(shrink);
  // Replacing the state does not restart it: the time runs on from 0.75 to 1.0, where the loop
  // begins again at scale 1. Two more steps reach the middle of the new clip, 0.5.
  hw.Step(1, 0.25);  // time 1.0: the loop's start
  EXPECT_NEAR(go->localScale.x, 1, 1e-3);
  hw.Step(2, 0.25);
  EXPECT_NEAR(go->localScale.x, 0.5f, 1e-3);
  EXPECT_EQ(anim->CurrentStateName(), "Grow");
  // 2 + 1 + 1 + 2 steps, with none lost when the state was replaced.
  EXPECT_EQ(counter->updates, 6);
}

TEST_F(AnimatorTest, ParticleSystemAliveUntilLastParticle) {
  auto* go = world().CreateObject("fx");
  auto* ps = go->AddComponent<ParticleSystem>();  // plays on enable
  ps->duration = 0.5f;
  ps->startLifetime = 0.3f;
  EXPECT_TRUE(ps->isPlaying());
  // After 0.6 s the 0.5 s of emission are over, but a particle born near the end lives 0.3 s
  // longer, until about 0.8 s. The next three steps reach 0.9 s, when none is left.
  hw.Step(6, 0.1);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->IsAlive());
  hw.Step(3, 0.1);
  EXPECT_FALSE(ps->IsAlive());
  ps->loop = true;
  ps->Play();
  hw.Step(20, 0.1);
  EXPECT_TRUE(ps->IsAlive());
  // Passing true removes the living particles as well, so nothing has to fade out first.
  ps->Stop(true);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(AnimatorTest, SilentAudioKeepsPlayStateByTime) {
  auto& audio = world().GetService<AudioSystem>();
  EXPECT_TRUE(audio.Silent());
  auto* go = world().CreateObject("audio");
  auto* music = go->AddComponent<AudioSource>();
  music->channel = AudioChannel::Music;
  music->clip = Audio::Clip("bg_music");
  EXPECT_EQ(Audio::Clip("bg_music"), music->clip);  // clips are shared by name
  music->loop = true;
  music->Play();
  auto* sfx = go->AddComponent<AudioSource>();
  sfx->PlayOneShot(Audio::Clip("sfx_merge_03"), 0.5f);
  sfx->clip = Audio::Clip("sfx_spawn_manual");
  sfx->Play();
  EXPECT_TRUE(sfx->isPlaying());
  hw.Step(30, 0.1);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(sfx->isPlaying());
  // Entries are in the order of the calls: the music, the one-shot, then the clip started with
  // Play.
  ASSERT_EQ(audio.PlayLog().size(), 3u);
  EXPECT_EQ(audio.PlayLog()[1].clip, "sfx_merge_03");
  EXPECT_TRUE(audio.PlayLog()[1].oneShot);
  music->Stop();
  EXPECT_FALSE(music->isPlaying());
}

// The mixer path, on SDL's dummy audio device (no sound card needed).
TEST(AudioMixerTest, PlaysGeneratedClipsThroughTheMixer) {
  // Set before the second world is built, because SDL reads the driver name when audio is opened.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  HeadlessWorld hw;
  WorldConfig cfg = hw.world().Config();
  cfg.headless = false;
  World w(cfg, std::make_unique<ManualClock>());
  auto& audio = w.GetService<AudioSystem>();
  if (audio.Silent()) GTEST_SKIP() << "no dummy audio device";
  auto* go = w.CreateObject("audio");
  auto* src = go->AddComponent<AudioSource>();
  src->clip = Audio::Clip("sfx_tone_check");
  ASSERT_NE(src->clip->chunk, nullptr);
  EXPECT_TRUE(src->clip->generated);
  src->loop = true;
  src->volume = 0.5f;
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  audio.SetChannelVolume(AudioChannel::Effects, 0.5f);
  w.Tick();
  src->PlayOneShot(Audio::Clip("sfx_spawn_manual"));
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(audio.PlayLog().size(), 2u);
}
