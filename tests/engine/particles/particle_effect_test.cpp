/*
 * Steps a one-scene engine in fixed time steps and checks how particle effects emit, age, move,
 * take colour and end, child effects included. A test calls Build first, which loads the scene and
 * fills the raw effect pointers, then adjusts settings and steps. Those pointers are usable only
 * while the object exists, which the life reference tells.
 */
#include "engine/particles/particle_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/core/engine.h"
#include "engine/scene/scene.h"

namespace motorcade {
namespace {

// The frame counts below rest on this step: 20 particles per second make one per step, a 1 s
// duration is 20 steps and a 0.5 s lifetime is 10.
constexpr float kDt = 0.05f;

class ParticleEffectTest : public ::testing::Test {
 protected:
  // A 1 s burst of 20 particles per second, each living 0.5 s, with a child spark effect.
  void Build(bool looping, ParticleStopAction stop) {
    engine.scenes().Add("t", [this, looping, stop](Scene& s) {
      GameObject& o = s.CreateObject("Smoke");
      effect = &o.AddComponent<ParticleEffect>();
      effect->looping = looping;
      effect->duration = 1;
      effect->emissionRate = 20;
      effect->lifetime = 0.5f;
      effect->stopAction = stop;
      child = &s.CreateObject("Sparks", &o.transform()).AddComponent<ParticleEffect>();
      child->lifetime = 0.25f;
      life = Ref<GameObject>(o);
    });
    engine.LoadScene(0);
  }
  // Steps until `done` or `limit` frames; returns the frames run.
  template <class Done>
  int RunUntil(Done done, int limit = 1000) {
    int frames = 0;
    // The condition is tested before each step, so one that already holds runs no frame, and one
    // that never holds runs exactly the limit.
    while (!done() && frames < limit) {
      engine.Step(kDt);
      ++frames;
    }
    return frames;
  }

  Engine engine;
  ParticleEffect* effect = nullptr;
  ParticleEffect* child = nullptr;
  Ref<GameObject> life;
};

TEST_F(ParticleEffectTest, NonLoopingDestroyGoesOnlyAfterItsLastParticleHasDied) {
  Build(false, ParticleStopAction::Destroy);
  child->looping = false;
  // Gives the child the same 1 s end as its parent; its particles live 0.25 s against 0.5 s, so
  // the parent's are the last to die.
  child->duration = 1;
  const int emitting = RunUntil([&] { return !effect->IsPlaying(); });
  EXPECT_EQ(emitting, 20) << "stops itself after its 1 s duration";
  EXPECT_TRUE(life);
  EXPECT_FALSE(effect->particles().empty()) << "particles outlive the emission";

  int lastParticleFrame = 0;
  const int frames = RunUntil([&] {
    // Tested first because the effect and child pointers dangle once the object is gone.
    if (!life) return true;
    if (!effect->particles().empty() || !child->particles().empty()) ++lastParticleFrame;
    return false;
  });
  // Every frame that began with live particles kept the object; the one in which the last of
  // them died removed it.
  EXPECT_EQ(frames, lastParticleFrame);
  EXPECT_NEAR(frames * kDt, 0.5f, kDt + 1e-4) << "one lifetime after the emission ended";
}

TEST_F(ParticleEffectTest, LoopingDestroyGoesOnlyAfterItWasStopped) {
  Build(true, ParticleStopAction::Destroy);
  RunUntil([] { return false; }, 100);  // 5 s, five times its duration
  EXPECT_TRUE(life);
  EXPECT_TRUE(effect->IsPlaying());
  EXPECT_TRUE(child->IsPlaying());

  // Stopping ends the emission only; particles already in flight keep the effect alive until they
  // die.
  effect->Stop();
  EXPECT_FALSE(child->IsPlaying()) << "stopping includes the child effects";
  EXPECT_TRUE(effect->IsAlive());
  const int frames = RunUntil([&] { return !life; });
  EXPECT_EQ(frames, 10) << "0.5 s for the last particles to die";
}

TEST_F(ParticleEffectTest, StopActionNoneKeepsTheObjectAndPlayStartsAgain) {
  Build(false, ParticleStopAction::None);
  effect->Stop();
  // 2 s of frames, well past the 0.5 s lifetime, so nothing is left to keep the effect alive.
  RunUntil([] { return false; }, 40);
  EXPECT_TRUE(life);
  EXPECT_FALSE(effect->IsAlive());

  effect->Play();
  EXPECT_TRUE(effect->IsPlaying());
  EXPECT_TRUE(child->IsPlaying()) << "playing includes the child effects";
  engine.Step(kDt);
  // One step emits 20 * 0.05 = 1 particle, so the 40 stopped frames have built up no backlog.
  EXPECT_EQ(effect->particles().size(), 1u);
}

TEST_F(ParticleEffectTest, ParticlesAreBoundedAndFlyFromTheObject) {
  Build(true, ParticleStopAction::None);
  effect->emissionRate = 1000;
  // The rate asks for 50 particles a step, so the cap is reached in the first one. Five steps are
  // 0.25 s, shorter than the lifetime, so the count stays at 30.
  effect->maxParticles = 30;
  effect->startSpeed = 2;
  effect->spreadAngle = 0;
  effect->transform().SetPosition({1, 2, 3});
  RunUntil([] { return false; }, 5);
  ASSERT_EQ(effect->particles().size(), 30u);
  for (const Particle& p : effect->particles()) {
    // Straight up at 2 units per second from the object's position.
    EXPECT_NEAR(p.position.x, 1, 1e-4);
    EXPECT_NEAR(p.position.y, 2 + 2 * p.age, 1e-4);
    EXPECT_NEAR(p.position.z, 3, 1e-4);
  }
}

TEST_F(ParticleEffectTest, ColourAndSizeRunFromBirthToDeathAndGravityPullsDown) {
  Build(true, ParticleStopAction::None);
  effect->startColor = {1, 0, 0, 1};
  effect->endColor = {0, 0, 1, 0};
  effect->startSize = 0.2f;
  effect->endSize = 1.0f;
  effect->lifetime = 1;
  Particle p{{}, {}, 0, effect->startColor};
  struct Case {
    float age, r, b, a, size;
  };
  // The hue runs with the age, the opacity with its square.
  for (const Case& c : {Case{0, 1, 0, 1, 0.2f}, Case{0.5f, 0.5f, 0.5f, 0.75f, 0.6f},
                        Case{1, 0, 1, 0, 1}, Case{3, 0, 1, 0, 1}}) {
    // At age 0.5 of 1 the opacity is 1 - 0.5 * 0.5 = 0.75 and the size 0.2 + 0.5 * 0.8 = 0.6. Age
    // 3 lies past the lifetime and must give the end values.
    p.age = c.age;
    const Color got = effect->ColorOf(p);
    EXPECT_NEAR(got.r, c.r, 1e-5) << "age " << c.age;
    EXPECT_NEAR(got.b, c.b, 1e-5) << "age " << c.age;
    EXPECT_NEAR(got.a, c.a, 1e-5) << "age " << c.age;
    EXPECT_NEAR(effect->SizeOf(p), c.size, 1e-5) << "age " << c.age;
  }

  effect->emissionRate = 1000;
  effect->startSpeed = 0;
  effect->gravity = 10;
  RunUntil([] { return false; }, 4);
  ASSERT_FALSE(effect->particles().empty());
  for (const Particle& q : effect->particles()) {
    // A particle of age 0 has not been moved yet and may still have its starting speed of zero.
    if (q.age > 0) {
      EXPECT_LT(q.velocity.y, 0) << "age " << q.age;
    }
    EXPECT_LE(q.position.y, 0);
  }
}

TEST_F(ParticleEffectTest, APaletteGivesEachParticleOneOfItsColoursForLife) {
  Build(true, ParticleStopAction::None);
  const std::vector<Color> palette = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  effect->palette = palette;
  effect->endColor = {1, 1, 1, 0};
  effect->emissionRate = 1000;
  // 50 particles come in the first step and the cap cuts the second to 10; three steps are too
  // short for any to die.
  effect->maxParticles = 60;
  RunUntil([] { return false; }, 3);
  ASSERT_EQ(effect->particles().size(), 60u);
  std::array<int, 3> seen{};
  for (const Particle& p : effect->particles()) {
    // Exact comparison works because the tint must be a palette entry unchanged, not a blend.
    // Opacity is left out of the match.
    const auto it = std::find_if(palette.begin(), palette.end(), [&](const Color& c) {
      return c.r == p.tint.r && c.g == p.tint.g && c.b == p.tint.b;
    });
    ASSERT_NE(it, palette.end());
    ++seen[static_cast<std::size_t>(it - palette.begin())];
    // The hue stays the palette's while it fades out.
    const Color now = effect->ColorOf(p);
    // The end colour is white, so any mixing of it into the hue would raise a channel that is 0 in
    // the palette.
    EXPECT_EQ(now.r, p.tint.r);
    EXPECT_EQ(now.g, p.tint.g);
    EXPECT_LE(now.a, 1.0f);
  }
  // An even split would be 20 each; the low bound leaves room for chance but catches a colour that
  // is hardly picked.
  for (int n : seen) EXPECT_GT(n, 5);
}

}  // namespace
}  // namespace motorcade
