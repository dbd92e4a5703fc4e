/*
 * Tests a clip player that drives an image's alpha, a panel's scale and its own object's position.
 * A test builds a scene around one clip, starts it with Play and advances the engine in fixed
 * steps. The pose is then read back from the scene objects, so the whole path from key to object
 * is covered.
 */
#include "engine/animation/clip_player.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"

namespace motorcade {
namespace {

// Ten steps make up the one second of the toast clip.
constexpr float kDt = 0.1f;

// A toast: its image fades in over the first half second while its panel pops from scale 0 to
// 1; the clip lasts one second.
AnimationClip Toast(bool loop = false) {
  AnimationClip clip;
  clip.name = "Show";
  clip.length = 1.0f;
  clip.loop = loop;
  clip.tracks.push_back({"Panel", ClipProperty::Alpha, {{0, {0, 0, 0}}, {0.5f, {1, 1, 1}}}});
  clip.tracks.push_back({"Panel", ClipProperty::Scale, {{0, {0, 0, 0}}, {1, {1, 1, 1}}}});
  // The empty path means the player's own object. The keys are offsets from where that object was
  // placed, not positions.
  clip.tracks.push_back({"", ClipProperty::PositionOffset, {{0, {0, 0, 0}}, {1, {0, 10, 0}}}});
  return clip;
}

class ClipPlayerTest : public ::testing::Test {
 protected:
  void Build(AnimationClip clip) {
    engine.scenes().Add("t", [this, clip](Scene& s) {
      GameObject& toast = s.CreateObject("Toast");
      toast.transform().SetLocalPosition({5, 0, 0});
      player = &toast.AddComponent<ClipPlayer>();
      // The toast clip comes first in the list, and that is the one Play() without a name starts.
      // The second clip has no tracks.
      player->clips = {clip, AnimationClip{"Other", 0.3f, false, {}}};
      image = &s.CreateObject("Panel", &toast.transform()).AddComponent<Image>();
    });
    engine.LoadScene(0);
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(kDt);
  }
  [[nodiscard]] Vec3 PanelScale() const { return image->transform().localScale(); }

  Engine engine;
  ClipPlayer* player = nullptr;
  Image* image = nullptr;
};

TEST_F(ClipPlayerTest, PlaysToItsEndStopsAndRestartsFromTheBeginning) {
  Build(Toast());
  player->Play();
  EXPECT_TRUE(player->IsPlaying("Show"));
  EXPECT_EQ(image->color.a, 0) << "the start pose is set by Play itself";

  Run(3);
  // Alpha reaches 1 at 0.5 s, so at 0.3 s it is 0.3 / 0.5 = 0.6, while the scale runs over the
  // full second and stands at 0.3.
  EXPECT_NEAR(image->color.a, 0.6f, 1e-4);
  EXPECT_NEAR(PanelScale().x, 0.3f, 1e-4);
  Run(6);
  EXPECT_TRUE(player->IsPlaying()) << "0.9 s into a 1 s clip";
  Run(1);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_NEAR(PanelScale().x, 1.0f, 1e-4);
  EXPECT_NEAR(player->transform().localPosition().y, 10.0f, 1e-4);
  Run(5);
  EXPECT_NEAR(PanelScale().x, 1.0f, 1e-4) << "a stopped clip keeps its end pose";

  player->Play("Show");
  EXPECT_TRUE(player->IsPlaying());
  // No step has run since Play, so the rewind and the start pose must come from that call.
  EXPECT_EQ(player->time(), 0);
  EXPECT_EQ(image->color.a, 0);
  EXPECT_EQ(PanelScale().x, 0);
  EXPECT_EQ(player->transform().localPosition(), (Vec3{5, 0, 0}))
      << "offsets stay relative to the authored position";
}

TEST_F(ClipPlayerTest, PlayingMidwayRestartsAndStopHoldsThePose) {
  Build(Toast());
  player->Play();
  Run(4);
  player->Stop();
  Run(3);
  EXPECT_NEAR(PanelScale().x, 0.4f, 1e-4);
  player->Play();
  Run(2);
  // Two steps after the restart the scale is 0.2. Had the clip gone on from where it was stopped,
  // it would be 0.6.
  EXPECT_NEAR(PanelScale().x, 0.2f, 1e-4);
}

TEST_F(ClipPlayerTest, LoopingClipStartsOverAtItsEnd) {
  Build(Toast(true));
  player->Play();
  Run(12);
  EXPECT_TRUE(player->IsPlaying());
  // Twelve steps are 1.2 s; the 0.2 s past the end carries over into the next round instead of
  // being dropped.
  EXPECT_NEAR(player->time(), 0.2f, 1e-4);
  EXPECT_NEAR(PanelScale().x, 0.2f, 1e-4);
}

TEST_F(ClipPlayerTest, UnknownClipIsAWarningAndAFrozenPlayerWaits) {
  Build(Toast());
  EXPECT_FALSE(player->Play("LevelSuccess"));
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(engine.log().Count("ClipPlayer on 'Toast' has no clip named 'LevelSuccess'"), 1u);

  player->Play();
  player->SetEnabled(false);
  // Two seconds, twice the clip's length, so a player that still advanced would have finished.
  Run(20);
  EXPECT_TRUE(player->IsPlaying()) << "a disabled player does not advance";
  EXPECT_EQ(player->time(), 0);
}

}  // namespace
}  // namespace motorcade
