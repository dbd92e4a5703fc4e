/*
 * Steps a police car scene frame by frame with scripted presses of the F key and checks the log,
 * the looping sound, the beacons and the lamps. The PoliceLightsTest fixture builds the car and
 * runs its first frame, so a test begins with the manager's lists already filled. The key test
 * feeds KeyDown and KeyUp frames with plain steps between them and calls SetUp again for each
 * table row. The flashing test times intensity changes on the same scene, while the spotlight test
 * builds a world of its own. The fixture's raw pointers point into the current world and go stale
 * at the next SetUp.
 */
#include "effects/light_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/math/angles.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "support/test_world.h"

namespace motorcade {
namespace {

using testing::kFrame;
using testing::TestWorld;

// Sounding() tells clips apart by name alone, so each clip of a scene needs a different one.
std::shared_ptr<const AudioClip> Clip(std::string name) {
  return std::make_shared<const AudioClip>(AudioClip{std::move(name), "", 3});
}

// The press is reported for one frame only; the steps after it carry no key event, and the key
// counts as held until a KeyUp frame.
FrameInput KeyDown() {
  FrameInput in;
  in.keysPressed.push_back(Key::F);
  return in;
}

FrameInput KeyUp() {
  FrameInput in;
  in.keysReleased.push_back(Key::F);
  return in;
}

// A police car: the manager with its audio source, three lamps (one spinning, one flashing on its
// own, one doing both) and two beacon lights below lightParent.
class PoliceLightsTest : public ::testing::Test {
 protected:
  // Also called from inside the key test, so it has to work on a fixture that has already been
  // used.
  void SetUp() override {
    world.reset();
    // The builder appends to this list. Without the clear, a second SetUp would leave pointers
    // into the destroyed world at indices 0 and 1, the ones BeaconsOn reads.
    beacons_.clear();
    world = std::make_unique<TestWorld>([this](Scene& s) {
      GameObject& car = s.CreateObject("Police");
      car.AddComponent<AudioSource>();
      manager = &car.AddComponent<LightManager>();
      manager->Siren1 = Clip("Siren1");
      manager->Siren2 = Clip("Siren2");
      manager->Horn = Clip("Horn");

      spinner = &AddLamp(s, car, "Spinner");
      spinner->rotation = true;
      flasher = &AddLamp(s, car, "Flasher");
      flasher->flickering = true;
      flasher->delayFlicker = 1;
      flasher->Offset = 30;
      both = &AddLamp(s, car, "Both");
      both->rotation = true;
      both->flickering = true;
      // A fourth lamp that is inactive from the start, so the expected count of 3 shows that such
      // lamps are left out.
      AddLamp(s, car, "Packed away").gameObject().SetActive(false);

      GameObject& beacons = s.CreateObject("Beacons", &car.transform());
      for (const char* name : {"Left", "Right"}) {
        beacons_.push_back(&s.CreateObject(name, &beacons.transform()).AddComponent<Light>());
      }
      manager->lightParent = beacons;
    });
    world->Step();
  }

  static CopLight& AddLamp(Scene& s, GameObject& car, const char* name) {
    GameObject& lamp = s.CreateObject(name, &car.transform());
    lamp.AddComponent<Light>();
    return lamp.AddComponent<CopLight>();
  }

  [[nodiscard]] AudioSource& sound() const { return *manager->Sound; }
  // The clip sounding now, "" when silent; every sound of the siren loops.
  [[nodiscard]] std::string Sounding() const {
    // Silence returns before the loop check, which therefore applies only to a clip that is really
    // playing.
    if (!sound().isPlaying()) return "";
    EXPECT_TRUE(sound().loop);
    return sound().clip->name;
  }
  // Checks that both beacons agree, so the state of the first can stand for the pair.
  [[nodiscard]] bool BeaconsOn() const {
    EXPECT_EQ(beacons_[0]->enabled(), beacons_[1]->enabled());
    return beacons_[0]->enabled();
  }
  // The game time of the next frame as the manager reads it.
  [[nodiscard]] float NextNow() {
    // The frame is added in whole nanoseconds and the sum is narrowed to float last. The result is
    // compared with pressTime right at the boundary, where a different rounding could pick the
    // neighbouring frame.
    const Time& t = world->engine().time();
    return static_cast<float>(static_cast<double>(t.nowNs() + Time::ToNs(kFrame)) * 1e-9);
  }

  std::unique_ptr<TestWorld> world;
  LightManager* manager = nullptr;
  CopLight* spinner = nullptr;
  CopLight* flasher = nullptr;
  CopLight* both = nullptr;
  std::vector<Light*> beacons_;
};

TEST_F(PoliceLightsTest, StartFindsTheActiveLampsAndSwitchesTheLightsOff) {
  ASSERT_FALSE(world->engine().log().Lines().empty());
  EXPECT_EQ(world->engine().log().Lines().front(), "3");
  EXPECT_EQ(manager->LightList.size(), 3u);
  // Only the two lights below lightParent count here; the Light on each lamp is not among them.
  EXPECT_EQ(manager->lights.size(), 2u);
  EXPECT_FALSE(BeaconsOn());
  EXPECT_NEAR(flasher->transform().eulerAngles().y, 30, 1e-3f);
  EXPECT_EQ(manager->Sound.get(), manager->GetComponent<AudioSource>());
}

enum class Act {
  Click,        // down, released 0.1 s later
  Hold,         // down, released 0.5 s later
  EdgeRelease,  // down, released in the very frame the hold time is reached
};

// One row of the key test: the presses to play and the state expected after the last release. Each
// click moves sirenMode on by one and wraps after 2, so three clicks give 1, 2, 0; a hold leaves
// it alone. In these rows mode ends at 3 after a click and at 0 after a hold.
struct LightCase {
  const char* name;
  std::vector<Act> acts;
  std::vector<std::string> logs;  // what the key handling logged, in order
  std::string heldClip;           // sounding just before the last hold was released
  std::string idleClip;           // sounding once the keys are up
  bool beaconsOn;
  float mode;
  int32_t sirenMode;
  float spin;    // degrees per second of a spinning lamp afterwards
  // Set by the second click and not cleared by the third, so the row that returns to siren mode 0
  // still expects true.
  bool flicker;  // status flag of the lamp that only flashes
};

TEST_F(PoliceLightsTest, KeyFStepsTheSirenModesAndSoundsWhileHeld) {
  const LightCase cases[] = {
      {"click in siren mode 0",
       {Act::Click},
       {"You clicked once!"},
       "",
       "",
       true,
       3,
       1,
       300,
       false},
      {"hold in siren mode 0",
       {Act::Hold},
       {"Horn", "Horn off"},
       "Horn",
       "",
       false,
       0,
       0,
       0,
       false},
      {"hold in siren mode 1",
       {Act::Click, Act::Hold},
       {"You clicked once!", "2nd siren", "Horn off"},
       "Siren1",
       "",
       true,
       0,
       1,
       300,
       false},
      {"two clicks",
       {Act::Click, Act::Click},
       {"You clicked once!", "You clicked twice!"},
       "",
       "Siren2",
       true,
       3,
       2,
       420,
       true},
      {"hold in siren mode 2",
       {Act::Click, Act::Click, Act::Hold},
       {"You clicked once!", "You clicked twice!", "2nd siren", "Horn off", "2nd siren"},
       "Siren1",
       "Siren2",
       true,
       0,
       2,
       420,
       true},
      {"three clicks back to 0",
       {Act::Click, Act::Click, Act::Click},
       {"You clicked once!", "You clicked twice!", "Resetting lightmode"},
       "",
       "",
       false,
       3,
       0,
       0,
       true},
      {"release in the frame the hold is reached",
       {Act::EdgeRelease},
       {"You clicked once!"},
       "",
       "",
       true,
       3,
       1,
       300,
       false},
  };
  for (const LightCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scene for each row, since siren mode, lamp flags and lamp angles would otherwise
    // carry over from the row before.
    SetUp();
    // Drops the lamp count logged at the start, leaving only what the key presses cause.
    world->engine().log().Clear();
    std::string held;
    for (Act act : c.acts) {
      world->Step(KeyDown());
      switch (act) {
        case Act::Click:
          world->StepSeconds(0.1f);
          break;
        case Act::Hold:
          world->StepSeconds(0.5f);
          held = Sounding();
          break;
        // pressTime is the game time at which the press turns into a hold. Stepping stops as soon
        // as the next frame would reach it, so the KeyUp below lands in exactly that frame, and
        // the table expects a click rather than a hold.
        case Act::EdgeRelease:
          while (NextNow() < manager->pressTime) world->Step();
          break;
      }
      world->Step(KeyUp());
    }
    std::vector<std::string> logs;
    for (const std::string& line : world->engine().log().Lines()) {
      // The flashing lamps log this line as time passes, whatever the keys do, so it is left out
      // of the comparison.
      if (line != "Flicker") logs.push_back(line);
    }
    EXPECT_EQ(logs, c.logs);
    EXPECT_EQ(held, c.heldClip);
    EXPECT_EQ(Sounding(), c.idleClip);
    EXPECT_EQ(BeaconsOn(), c.beaconsOn);
    EXPECT_EQ(manager->mode, c.mode);
    EXPECT_EQ(manager->sirenMode, c.sirenMode);
    EXPECT_FALSE(manager->horn);

    const float yaw = spinner->transform().eulerAngles().y;
    const float yawBoth = both->transform().eulerAngles().y;
    // A quarter second keeps the turn below half a circle: 300 degrees per second gives 75 and 420
    // gives 105. Over a full second, 300 degrees would be measured the short way round as -60.
    world->StepSeconds(0.25f);
    EXPECT_NEAR(DeltaAngle(yaw, spinner->transform().eulerAngles().y) / 0.25f, c.spin, 1);
    EXPECT_NEAR(DeltaAngle(yawBoth, both->transform().eulerAngles().y) / 0.25f, c.spin, 1);
    EXPECT_EQ(flasher->flicker, c.flicker);
    EXPECT_FALSE(both->flicker) << "a spinning lamp never has its flag changed";
  }
}

// With delayFlicker 1 and speedFlicker 0.4 the lamp goes dark 1.4 s after its first frame, bright
// at 1.8 s, dark at 2.2 s; a lamp that does not flash keeps its intensity.
TEST_F(PoliceLightsTest, FlashingLampAlternatesAfterItsDelay) {
  Light* flash = flasher->GetComponent<Light>();
  Light* steady = spinner->GetComponent<Light>();
  const double firstFrame = world->engine().time().time();
  struct Change {
    double at;
    float intensity;
  };
  std::vector<Change> changes;
  float last = flash->intensity;
  // The window closes before the next change, due at 2.2 + 0.4 = 2.6 s, so exactly three changes
  // fall inside it.
  while (world->engine().time().time() < firstFrame + 2.5) {
    world->Step();
    if (flash->intensity != last) {
      last = flash->intensity;
      changes.push_back({world->engine().time().time() - firstFrame, last});
    }
  }
  // Stops the test here on a wrong count, because the loop below indexes three entries.
  ASSERT_EQ(changes.size(), 3u);
  const Change expected[] = {{1.4, 0}, {1.8, 3}, {2.2, 0}};
  for (std::size_t i = 0; i < 3; ++i) {
    // A change can only be seen on a frame, so it may show up to one frame away from its nominal
    // time.
    EXPECT_NEAR(changes[i].at, expected[i].at, kFrame + 1e-6) << i;
    EXPECT_EQ(changes[i].intensity, expected[i].intensity) << i;
  }
  // Once per brightening: at 1.8 s here, and at 0.8, 1.6 and 2.4 s on the lamp with no delay.
  EXPECT_EQ(world->engine().log().Count("Flicker"), 4u);
  EXPECT_EQ(steady->intensity, 1);
}

// Two renderers start with the same material, so emission switched on in the shared one would also
// show on the body.
TEST(PoliceSpotlightTest, LightOnKeepsTheEmissionOfItsOwnMaterialOn) {
  auto shared = std::make_shared<Material>();
  MeshRenderer* spot = nullptr;
  MeshRenderer* other = nullptr;
  PoliceSpotlight* spotlight = nullptr;
  TestWorld world([&](Scene& s) {
    GameObject& o = s.CreateObject("Spotlight");
    spot = &o.AddComponent<MeshRenderer>();
    spot->sharedMaterial = shared;
    spotlight = &o.AddComponent<PoliceSpotlight>();
    other = &s.CreateObject("Body").AddComponent<MeshRenderer>();
    other->sharedMaterial = shared;
  });
  world.Step();
  ASSERT_NE(spot->sharedMaterial, shared) << "the spotlight has a material of its own";
  // The first pass of the loop checks emission before any further step, so the sequence has to
  // switch it on within this call.
  spotlight->StartSequence(spotlight->LightOn());
  // 210 frames of 1/60 s make 3.5 s, which takes in the log lines at 0, 1, 2 and 3 s and ends
  // before one at 4 s.
  for (int frame = 0; frame < 210; ++frame) {
    ASSERT_TRUE(spot->sharedMaterial->IsKeywordEnabled(Material::kEmission)) << frame;
    world.Step();
  }
  EXPECT_EQ(world.engine().log().Count("Çalışıyor"), 4u);  // at 0, 1, 2 and 3 s
  EXPECT_FALSE(shared->IsKeywordEnabled(Material::kEmission));
  EXPECT_FALSE(other->sharedMaterial->IsKeywordEnabled(Material::kEmission));
}

}  // namespace
}  // namespace motorcade
