// Clips named in the sound table play the system's samples; a file under data/audio/ still
// wins and a missing sample leaves the generated tone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/Files.h"
#include "engine/audio/Audio.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {

// A one-second silent 16-bit stereo WAV.
void WriteWav(const std::string& path) {
  // A stereo frame of 16-bit samples takes 2 x 2 = 4 bytes, so one second is 44100 x 4 = 176400
  // bytes.
  const uint32_t rate = 44100, bytes = rate * 4;
  std::ofstream f(path, std::ios::binary);
  // Both helpers write the host's byte order, which matches the little-endian WAV fields on a
  // little-endian machine.
  auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&f](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f << "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36, plus the samples.
  u32(36 + bytes);
  f << "WAVEfmt ";
  u32(16);
  u16(1);
  u16(2);
  u32(rate);
  u32(rate * 4);
  u16(4);
  u16(16);
  f << "data";
  u32(bytes);
  std::string zeros(bytes, '\0');
  f.write(zeros.data(), zeros.size());
}

class SoundTable : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side out of each other's folder, which
  // TearDown deletes whole.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pv_sounds_" + std::to_string(::getpid()));
  // As a member this is in place before the test body creates a World that opens audio.
  EnvOverride audio{"SDL_AUDIODRIVER", "dummy"};
  void SetUp() override {
    std::filesystem::create_directories(dir / "data" / "audio");
    std::filesystem::create_directories(dir / "save");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(SoundTable, ShippedTableDecodesTheSystemSamples) {
  HeadlessWorld hw;
  WorldConfig cfg = hw.world().Config();
  cfg.headless = false;
  World w(cfg, std::make_unique<ManualClock>());
  if (w.GetService<AudioSystem>().Silent()) GTEST_SKIP() << "no dummy audio device";
  for (const char* name : {"sfx_merge_01", "sfx_collect_coins", "sfx_collect_experience", "sfx_lv_up", "sfx_cant_spawn",
                           "sfx_button"}) {
    AudioClipPtr c = Audio::Clip(name);
    EXPECT_FALSE(c->generated) << name;
    EXPECT_NE(c->chunk, nullptr) << name;
    EXPECT_NE(c->source.find("/usr/share/sounds/freedesktop/"), std::string::npos) << name;
    EXPECT_GT(c->length, 0.f) << name;  // decoded: the mixer knows its length
  }
}

TEST_F(SoundTable, AFileUnderDataAudioWinsAndAMissingSampleFallsBackToATone) {
  // The unnamed stream closes at the end of the statement, so the table is complete on disk before
  // the World is made. own is in the table and also gets a WAV, gone points to no file, and bell
  // has just its table entry.
  std::ofstream(dir / "data" / "audio" / "sounds.json")
      << R"({"own": "/usr/share/sounds/freedesktop/stereo/bell.oga", "gone": "/no/such/sample.oga",
            "bell": "/usr/share/sounds/freedesktop/stereo/bell.oga"})";
  WriteWav((dir / "data" / "audio" / "own.wav").string());
  World w(WorldConfig{(dir / "save").string(), (dir / "data").string(), false}, std::make_unique<ManualClock>());
  if (w.GetService<AudioSystem>().Silent()) GTEST_SKIP() << "no dummy audio device";
  AudioClipPtr own = Audio::Clip("own");
  EXPECT_EQ(std::filesystem::path(own->source).filename(), "own.wav");
  // The length matches the one-second WAV written above, so the file itself was decoded.
  EXPECT_NEAR(own->length, 1.f, 0.05f);
  AudioClipPtr gone = Audio::Clip("gone");
  EXPECT_TRUE(gone->generated);
  EXPECT_TRUE(gone->source.empty());
  EXPECT_FALSE(Audio::Clip("bell")->generated);
}

}  // namespace
