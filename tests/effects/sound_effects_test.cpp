/*
 * Tests how sound cues are shared out over the two audio sources of one object. The tests fire
 * cues through the static SoundEffects::Play and then read the clip, volume and play state off the
 * sources. Stepping the world between cues starts a new frame, and both the choice of source and
 * the dropping of repeats depend on that.
 */
#include "effects/sound_effects.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "support/test_world.h"

namespace motorcade::testing {
namespace {

std::shared_ptr<const AudioClip> Clip(const char* name) {
  return std::make_shared<AudioClip>(AudioClip{name, std::string("audio/") + name + ".wav", 1});
}

// Two sources: at most two effects at once.
class SoundEffectsTest : public ::testing::Test {
 protected:
  SoundEffectsTest()
      : world([this](Scene& scene) {
          GameObject& o = scene.CreateObject("Sounds");
          effects = &o.AddComponent<SoundEffects>();
          effects->coin = Clip("coin");
          effects->protestorHit = Clip("hit");
          effects->finish = Clip("finish");
          effects->volume = 0.4f;
          first = &o.AddComponent<AudioSource>();
          second = &o.AddComponent<AudioSource>();
        }) {}

  SoundEffects* effects = nullptr;
  AudioSource* first = nullptr;
  AudioSource* second = nullptr;
  // Declared last on purpose: building the world runs the scene lambda, which fills in the three
  // pointers above. Were it declared before them, their nullptr initialisers would run afterwards
  // and wipe those values.
  TestWorld world;
};

TEST_F(SoundEffectsTest, ACueTakesAFreeSourceElseTheOneThatStartedFirst) {
  ASSERT_EQ(SoundEffects::instance.get(), effects);
  SoundEffects::Play(SoundEffects::Cue::Coin);
  EXPECT_TRUE(first->isPlaying());
  EXPECT_EQ(first->clip->name, "coin");
  EXPECT_FLOAT_EQ(first->volume, 0.4f);
  EXPECT_FALSE(first->loop);
  // Puts the two cues in different frames, so the coin is plainly the older sound when the third
  // cue needs a source.
  world.Step();
  SoundEffects::Play(SoundEffects::Cue::ProtestorHit);
  EXPECT_EQ(second->clip->name, "hit");
  world.Step();
  // Both busy: the coin, started first, gives way.
  SoundEffects::Play(SoundEffects::Cue::Finish);
  EXPECT_EQ(first->clip->name, "finish");
  EXPECT_EQ(first->time(), 0.0f);
  EXPECT_EQ(second->clip->name, "hit");
}

TEST_F(SoundEffectsTest, TheSameSoundStartsOnceAFrameAndACueWithoutAClipIsSilent) {
  // The counts of both sources are summed, so three calls must add exactly one start wherever it
  // lands.
  const uint64_t before = first->playCount() + second->playCount();
  SoundEffects::Play(SoundEffects::Cue::ProtestorHit);
  SoundEffects::Play(SoundEffects::Cue::ProtestorHit);  // a second knock-down in the same frame
  SoundEffects::Play(SoundEffects::Cue::Wreck);         // no clip authored
  EXPECT_EQ(first->playCount() + second->playCount(), before + 1);
  EXPECT_FALSE(second->isPlaying());
  world.Step();
  SoundEffects::Play(SoundEffects::Cue::ProtestorHit);  // the next frame it sounds again
  EXPECT_TRUE(second->isPlaying());
}

}  // namespace
}  // namespace motorcade::testing
