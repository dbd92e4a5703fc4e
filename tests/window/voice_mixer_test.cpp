#include "engine/window/voice_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

TEST(VoiceMixerTest, StartsWhereTheSourceIsAndLimitsTheSum) {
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
  EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], VoiceMixer::kCeiling);
}

// A siren with hits on top of it: four of them start together, as when the convoy ploughs into
// a crowd. Nothing is clipped: the mix stays below full scale and keeps its shape, only turned
// down while the hits ring, and the siren comes back to its level once they are over.
TEST(VoiceMixerTest, OverlappingHitsOverASirenNeverClip) {
  constexpr std::size_t kRate = 48000;
  auto siren = std::make_shared<Sound>();
  auto hit = std::make_shared<Sound>();
  for (std::size_t f = 0; f < kRate; ++f) {
    const float s = 0.8f * std::sin(2 * 3.14159265f * 900 * f / kRate);
    siren->samples.insert(siren->samples.end(), {s, s});
  }
  for (std::size_t f = 0; f < kRate / 10; ++f) {
    const float h = 0.6f * std::sin(2 * 3.14159265f * 180 * f / kRate);
    hit->samples.insert(hit->samples.end(), {h, h});
  }
  const int hits[4] = {};
  VoiceMixer mixer;
  std::vector<VoiceMixer::Request> playing = {{&kSourceA, 1, siren, 0, true, 0.8f}};
  for (const int& h : hits) playing.push_back({&h, 1, hit, 0, false, 0.5f});
  mixer.Update(playing);
  const auto loud = Mix(mixer, kRate / 10);
  float peak = 0;
  for (float v : loud) peak = std::max(peak, std::fabs(v));
  EXPECT_LE(peak, VoiceMixer::kCeiling + 1e-6f);
  EXPECT_GT(peak, 0.8f);  // turned down, not to silence
  // No flat tops: a clipped wave holds its limit for several samples in a row.
  int held = 0, longest = 0;
  for (std::size_t i = 0; i < loud.size(); i += 2) {
    held = std::fabs(loud[i]) >= VoiceMixer::kCeiling - 1e-6f ? held + 1 : 0;
    longest = std::max(longest, held);
  }
  EXPECT_LE(longest, 1);

  // Once the hits are over and the limiter has let go, the siren plays at its own level.
  Mix(mixer, kRate / 2);
  const auto after = Mix(mixer, kRate / 10);
  float sirenPeak = 0;
  for (float v : after) sirenPeak = std::max(sirenPeak, std::fabs(v));
  EXPECT_NEAR(sirenPeak, 0.64f, 0.01f);
}

}  // namespace
}  // namespace motorcade
