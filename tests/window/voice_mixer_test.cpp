#include "engine/window/voice_mixer.h"

#include <gtest/gtest.h>

namespace motorcade {
namespace {

// A sound of `frames` stereo frames, every sample `value`.
std::shared_ptr<const Sound> Constant(std::size_t frames, float value) {
  auto s = std::make_shared<Sound>();
  s->samples.assign(frames * 2, value);
  return s;
}

std::vector<float> Mix(VoiceMixer& mixer, std::size_t frames) {
  std::vector<float> out(frames * 2, -7.0f);
  mixer.Mix(out.data(), frames);
  return out;
}

const int kSourceA = 0;
const int kSourceB = 1;  // the voices are keyed by address

TEST(VoiceMixerTest, LoopingVoiceStartsOverAndOneShotStopsAtItsEnd) {
  VoiceMixer mixer;
  const auto sound = Constant(3, 0.25f);
  mixer.Update({{&kSourceA, 1, sound, 0, true, 1}, {&kSourceB, 1, sound, 0, false, 1}});
  const auto out = Mix(mixer, 5);
  // Frames 0-2: both voices; frames 3-4: only the looping one, from its start again.
  for (std::size_t f = 0; f < 5; ++f) EXPECT_FLOAT_EQ(out[2 * f], f < 3 ? 0.5f : 0.25f) << f;
  EXPECT_EQ(mixer.soundingVoices(), 1);

  // The one-shot source still reports playing: it stays silent until it is started again.
  mixer.Update({{&kSourceA, 1, sound, 0, true, 1}, {&kSourceB, 1, sound, 0, false, 1}});
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.25f);
  mixer.Update({{&kSourceA, 1, sound, 0, true, 1}, {&kSourceB, 2, sound, 0, false, 1}});
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.5f);
}

TEST(VoiceMixerTest, VoicesFollowTheirSourcesVolumeAndStop) {
  VoiceMixer mixer;
  const auto sound = Constant(100, 0.8f);
  mixer.Update({{&kSourceA, 1, sound, 0, true, 0.5f}});
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[1], 0.4f);
  mixer.Update({{&kSourceA, 1, sound, 0, true, 1.0f}});
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[1], 0.8f);
  mixer.Update({});  // the source stopped or went away
  EXPECT_EQ(mixer.soundingVoices(), 0);
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.0f);
}

TEST(VoiceMixerTest, StartsWhereTheSourceIsAndClampsTheSum) {
  VoiceMixer mixer;
  auto ramp = std::make_shared<Sound>();
  for (int f = 0; f < 10; ++f) ramp->samples.insert(ramp->samples.end(), {0.1f * f, 0.1f * f});
  mixer.Update({{&kSourceA, 1, ramp, 4, false, 1}});
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.4f);
  // A one-shot source whose clip runs past the end of its sound stays silent.
  mixer.Update({{&kSourceA, 2, ramp, 12, false, 1}});
  EXPECT_EQ(mixer.soundingVoices(), 0);

  mixer.Update({{&kSourceA, 3, Constant(4, 0.7f), 0, true, 1},
                {&kSourceB, 3, Constant(4, 0.7f), 0, true, 1}});
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 1.0f);
}

}  // namespace
}  // namespace motorcade
