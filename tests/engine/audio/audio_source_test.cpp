/*
 * Tests one audio source through silence without a clip, a single playing, looping and
 * deactivation, advancing its clock with fixed engine steps.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/scene/scene.h"

namespace motorcade {
namespace {

constexpr float kDt = 0.1f;

TEST(AudioSource, PlaybackRunsToTheClipsEndOrLoops) {
  Engine e;
  AudioSource* source = nullptr;
  e.scenes().Add(
      "t", [&source](Scene& s) { source = &s.CreateObject("Car").AddComponent<AudioSource>(); });
  e.LoadScene(0);
  const auto horn = std::make_shared<const AudioClip>(AudioClip{"Horn", "audio/horn.wav", 0.5f});

  source->Play();
  EXPECT_FALSE(source->isPlaying()) << "no clip, no sound";

  source->clip = horn;
  source->Play();
  for (int i = 0; i < 4; ++i) e.Step(kDt);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.4f, 1e-4);
  e.Step(kDt);
  EXPECT_FALSE(source->isPlaying()) << "a non-looping clip ends at its length";

  source->loop = true;
  source->Play();
  for (int i = 0; i < 7; ++i) e.Step(kDt);
  EXPECT_TRUE(source->isPlaying());
  // Seven steps are 0.7 s, and 0.7 - 0.5 = 0.2 s into the second round.
  EXPECT_NEAR(source->time(), 0.2f, 1e-4);
  // Play was called three times, but the call without a clip does not count, and neither does the
  // loop starting over.
  EXPECT_EQ(source->playCount(), 2u);

  source->gameObject().SetActive(false);
  EXPECT_FALSE(source->isPlaying()) << "an inactive source falls silent";
}

}  // namespace
}  // namespace motorcade
