/*
 * Tests how animation data is read from JSON and what is reported when that JSON is malformed.
 * Values are read through FieldCodec, with a reader bound to a small loaded scene. Good input is
 * checked by sampling the resulting tracks, bad input by searching the text of the exception.
 */
#include "engine/animation/animation_clip.h"

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/fake_field_reader.h"

namespace motorcade {
namespace {

class AuthoredAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scene holds this one object, so the exit hook "Nobody" in the refusal test matches
    // nothing.
    engine.scenes().Add("t", [](Scene& s) { s.CreateObject("Hook"); });
    engine.LoadScene(0);
  }
  template <class T>
  T Read(const nlohmann::json& j) {
    testing::FakeFieldReader reader(engine.scene());
    T out{};
    FieldCodec<T>::Read(j, out, reader);
    return out;
  }
  // Gives the message of the refusal, or "accepted" if the read succeeds. None of the expected
  // phrases occur in "accepted", so a wrongly accepted input fails its check. An exception that is
  // not a runtime_error passes through and fails the test.
  template <class T>
  std::string Refusal(const nlohmann::json& j) {
    try {
      (void)Read<T>(j);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "accepted";
  }

  Engine engine;
};

TEST_F(AuthoredAnimationTest, ClipReadsAsAuthoredAndSamplesBetweenKeys) {
  const auto clip = Read<AnimationClip>(nlohmann::json::parse(R"({
    "name": "LevelFailed", "length": 0.5,
    "tracks": [
      {"path": "Panel", "property": "Alpha", "keys": [[0, 0], [0.5, 1]]},
      {"property": "Active", "keys": [[0, 0], [0.25, 1]]},
      {"property": "Scale", "keys": [[0, 1, 1, 1], [0.5, 2, 2, 2]]}]})"));
  EXPECT_EQ(clip.name, "LevelFailed");
  EXPECT_FALSE(clip.loop);
  ASSERT_EQ(clip.tracks.size(), 3u);
  EXPECT_EQ(clip.tracks[0].path, "Panel");
  // 0.125 s is a quarter of the way from the key at 0 s to the key at 0.5 s, so alpha is 0.25.
  EXPECT_FLOAT_EQ(clip.tracks[0].Sample(0.125f).x, 0.25f);
  EXPECT_FLOAT_EQ(clip.tracks[0].Sample(2.0f).x, 1.0f) << "held after the last key";
  EXPECT_FLOAT_EQ(clip.tracks[1].Sample(0.2f).x, 0.0f) << "Active steps, it does not blend";
  EXPECT_FLOAT_EQ(clip.tracks[1].Sample(0.25f).x, 1.0f);
  // Halfway between the keys the scale is midway from 1 to 2.
  EXPECT_FLOAT_EQ(clip.tracks[2].Sample(0.25f).y, 1.5f);
}

TEST_F(AuthoredAnimationTest, MalformedClipsAndMachinesAreRefusedWithWhatWasExpected) {
  EXPECT_NE(Refusal<AnimationClip>({{"length", 1}}).find("\"name\" member"), std::string::npos);
  EXPECT_NE(
      Refusal<AnimationClip>({{"name", "A"}, {"length", "long"}}).find("\"length\" to be a number"),
      std::string::npos);
  EXPECT_NE(Refusal<ClipTrack>({{"property", "Colour"}, {"keys", nlohmann::json::array()}})
                .find("one of: Alpha, Scale, PositionOffset, Active"),
            std::string::npos);
  // The key times run 1, then 0, which is out of order.
  EXPECT_NE(Refusal<ClipTrack>({{"property", "Alpha"}, {"keys", {{1, 0}, {0, 1}}}})
                .find("ascending time"),
            std::string::npos);
  EXPECT_NE(Refusal<AnimatorTransition>({{"from", "Idle"}}).find("\"to\" member"),
            std::string::npos);
  EXPECT_NE(Refusal<AnimatorState>({{"name", "Jump"}, {"exitHooks", {"Nobody"}}})
                .find("the name of an object"),
            std::string::npos);
}

}  // namespace
}  // namespace motorcade
