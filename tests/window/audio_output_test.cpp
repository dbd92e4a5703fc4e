/*
 * Exercises the mixer from file to voice: WAV files are loaded and converted, then voices are
 * matched to the audio sources of a running scene. Sources change state through Play and Stop, and
 * the output takes notice when Sync is called, so the tests count voices after a Sync. The fixture
 * supplies SDL audio and a temporary folder with a generated siren, while the last test plays the
 * real content of level 0.
 */
#include "engine/window/audio_output.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "effects/light_manager.h"
#include "effects/sound_effects.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "session/game_session.h"

namespace motorcade {
namespace {

// Writes a 16-bit mono WAV file of `frames` samples, all `value`, at `rate` frames per second.
void WriteWav(const std::filesystem::path& file, int rate, int frames, int16_t value) {
  std::ofstream out(file, std::ios::binary);
  // The integers go out in the machine's own byte order, which matches the little-endian WAV
  // format on little-endian hosts.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<uint32_t>(frames * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: the remaining 36 header bytes plus the data.
  // The siren's 2400 frames take 4800 bytes, giving 4836.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per frame and bits per sample; one mono frame is 2 bytes, so
  // 24000 frames per second give 48000.
  u32(static_cast<uint32_t>(rate * 2));
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (int i = 0; i < frames; ++i) u16(static_cast<uint16_t>(value));
}

// The mixer on SDL's silent "dummy" device, which needs no sound card.
class AudioOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hint must be set before the subsystem starts, since SDL picks its driver during
    // initialisation.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // The process id keeps test processes running side by side from deleting each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("motorcade_audio_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_ / "audio");
    // 2400 frames at 24000 per second last 0.1 s, and 16384 of 32768 is half scale. The rate
    // differs from the mixer's, so loading has to resample.
    WriteWav(dir_ / "audio/siren.wav", 24000, 2400, 16384);
  }
  void TearDown() override {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
};

TEST_F(AudioOutputTest, WavIsConvertedToStereoAtTheMixerRate) {
  std::string error;
  const auto sound = AudioOutput::LoadWav(dir_ / "audio/siren.wav", error);
  ASSERT_NE(sound, nullptr) << error;
  // 0.1 s of sound at 48 000 frames per second, both channels at half scale.
  EXPECT_NEAR(static_cast<double>(sound->frames()), 4800, 8);
  // Samples are interleaved, so 2000 and 2001 are the two channels of frame 1000, well inside the
  // sound and away from the edges where resampling may ring.
  EXPECT_NEAR(sound->samples[2000], 0.5f, 0.01f);
  EXPECT_NEAR(sound->samples[2001], 0.5f, 0.01f);

  // A file that cannot be opened gives null and an error that names it.
  EXPECT_EQ(AudioOutput::LoadWav(dir_ / "audio/none.wav", error), nullptr);
  EXPECT_NE(error.find("none.wav"), std::string::npos);
}

TEST_F(AudioOutputTest, VoicesFollowTheSourcesOfTheScene) {
  Engine engine;
  engine.scenes().Add("Street", [](Scene& scene) {
    auto& car = scene.CreateObject("Car");
    auto& siren = car.AddComponent<AudioSource>();
    siren.clip = std::make_shared<AudioClip>(AudioClip{"siren", "audio/siren.wav", 0.1f});
    siren.loop = true;
    auto& horn = car.AddComponent<AudioSource>();
    horn.clip = std::make_shared<AudioClip>(AudioClip{"horn", "audio/missing.wav", 1});
  });
  engine.LoadScene(0);
  AudioOutput output(dir_);
  ASSERT_TRUE(output.available()) << output.error();
  auto sources = engine.scene().Find("Car")->GetComponents<AudioSource>();

  // Neither source has been played yet, so having a clip is not enough to get a voice.
  output.Sync(engine.scene());
  EXPECT_EQ(output.soundingVoices(), 0);
  sources[0]->Play();
  sources[1]->Play();
  engine.Step(1.0f / 60);
  output.Sync(engine.scene());
  EXPECT_EQ(output.soundingVoices(), 1);  // the horn's file is missing: silent, and reported
  int warnings = 0;
  for (const auto& entry : engine.log().entries())
    warnings += entry.text.find("missing.wav") != std::string::npos ? 1 : 0;
  // The failed horn leaves one log entry with its path, while the siren beside it still sounds.
  EXPECT_EQ(warnings, 1);

  // Stopping takes effect at the next Sync, without an engine step in between.
  sources[0]->Stop();
  output.Sync(engine.scene());
  EXPECT_EQ(output.soundingVoices(), 0);
}

float Peak(const Sound& sound) {
  float peak = 0;
  // The absolute value counts negative swings too; a sound without samples has a peak of 0.
  for (float v : sound.samples) peak = std::max(peak, std::fabs(v));
  return peak;
}

// The real level's event sounds: each cue starts a source whose clip the window's mixer plays
// from the disk; every clip has sound, is short, and at its source's volume stays well below the
// police car's siren at its own.
TEST_F(AudioOutputTest, EveryEventOfALevelIsHeardBelowTheSiren) {
  const std::filesystem::path content = std::filesystem::path(MOTORCADE_SOURCE_DIR) / "content";
  SessionOptions so;
  so.contentDir = content;
  so.dataDir = dir_ / "store";
  GameSession session(so);
  // The level must be started before the lookups below, which expect its SoundEffects and
  // LightManager to exist.
  session.Start(0);
  Engine& engine = session.engine();
  SoundEffects* effects = SoundEffects::instance.get();
  ASSERT_NE(effects, nullptr) << "the level has no SoundEffects";
  const LightManager* police = engine.scene().FindObjectsOfType<LightManager>().at(0);
  const AudioSource* siren = police->GetComponent<AudioSource>();
  ASSERT_NE(siren, nullptr);
  std::string error;
  const auto sirenSound = AudioOutput::LoadWav(content / police->Siren1->path, error);
  ASSERT_NE(sirenSound, nullptr) << error;
  // Loudness is compared as file peak times source volume, so a loud file on a quiet source can
  // still pass.
  const float sirenLevel = Peak(*sirenSound) * siren->volume;

  AudioOutput output(content);
  ASSERT_TRUE(output.available()) << output.error();
  const auto sources = effects->gameObject().GetComponents<AudioSource>();
  using Cue = SoundEffects::Cue;
  for (Cue cue : {Cue::Coin, Cue::ProtestorHit, Cue::GuardHit, Cue::Wreck, Cue::CrashWall,
                  Cue::NewGuard, Cue::Finish, Cue::MenuFailed, Cue::MenuSuccess, Cue::Purchase}) {
    SCOPED_TRACE(static_cast<int>(cue));
    effects->PlayCue(cue);
    const AudioSource* started = nullptr;
    for (const AudioSource* s : sources) {
      // PlayCue does not return its source, so it is recognised as the one playing from time 0.
      // This has to happen before the step below moves the time on.
      if (s->isPlaying() && s->time() == 0) started = s;
    }
    ASSERT_NE(started, nullptr) << "no source started";
    ASSERT_TRUE(started->clip);
    engine.Step(1.0f / 60);
    output.Sync(engine.scene());
    EXPECT_EQ(output.soundingVoices(), 1) << started->clip->path;

    const auto sound = AudioOutput::LoadWav(content / started->clip->path, error);
    ASSERT_NE(sound, nullptr) << error;
    EXPECT_GT(Peak(*sound), 0.1f) << started->clip->path;
    // The limit of 1.5 s matches the 90 frames stepped below, so an accepted cue has time to
    // finish before the next one is counted.
    EXPECT_LT(static_cast<double>(sound->frames()), 1.5 * AudioOutput::kSampleRate);
    // With a siren level of 0.4, for example, a cue has to stay under 0.3.
    EXPECT_LT(Peak(*sound) * started->volume, 0.75f * sirenLevel) << started->clip->path;
    // The sound dies away before the next cue.
    for (int frame = 0; frame < 90; ++frame) engine.Step(1.0f / 60);
    output.Sync(engine.scene());
    EXPECT_EQ(output.soundingVoices(), 0);
  }
  // Load failures are logged with the file's path, so an entry mentioning a WAV file means that
  // some clip did not load.
  for (const auto& entry : engine.log().entries())
    EXPECT_EQ(entry.text.find(".wav"), std::string::npos) << entry.text;
}

}  // namespace
}  // namespace motorcade
