// The render lists follow the components' notices, and the static rule says which shapes the
// renderer may batch once.
#include "engine/render/render_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/animation/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/static_object.h"

namespace motorcade {
namespace {

// A game behaviour: the engine cannot know whether it moves its object.
class Wanderer : public Component {};

// Compares addresses only and never dereferences r, so the answer says nothing about whether the
// renderer is enabled or active.
bool Listed(const std::vector<MeshRenderer*>& list, const MeshRenderer* r) {
  return std::find(list.begin(), list.end(), r) != list.end();
}

TEST(StaticObject, NothingOnTheObjectOrAboveItMayMoveIt) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table can't capture; each gets the two
    // objects it builds on as arguments.
    void (*build)(GameObject& parent, GameObject& child);
    // The two answers are separate because the rule looks upwards only: a Rigidbody on the child
    // gives true, false, while one on the parent gives false, false.
    bool parentStatic;
    bool childStatic;
  };
  const Case cases[] = {
      {"bare holders", [](GameObject&, GameObject&) {}, true, true},
      {"shapes, colliders, lights and sounds",
       [](GameObject& p, GameObject& c) {
         p.AddComponent<BoxCollider>();
         p.AddComponent<AudioSource>();
         c.AddComponent<MeshRenderer>();
         c.AddComponent<Light>();
       },
       true, true},
      {"a rigid body above", [](GameObject& p, GameObject&) { p.AddComponent<Rigidbody>(); },
       false, false},
      {"a rigid body below", [](GameObject&, GameObject& c) { c.AddComponent<Rigidbody>(); },
       true, false},
      {"a game behaviour above", [](GameObject& p, GameObject&) { p.AddComponent<Wanderer>(); },
       false, false},
      {"an animation on the child", [](GameObject&, GameObject& c) { c.AddComponent<ClipPlayer>(); },
       true, false},
  };
  for (const Case& c : cases) {
    // A new engine for each case, so components from one row can't affect the next. The pointers
    // below are filled by the scene's builder and are usable only once LoadScene has returned.
    Engine engine;
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    engine.scenes().Add("t", [&](Scene& s) {
      GameObject& top = s.CreateObject("Top");
      parent = &s.CreateObject("Parent", &top.transform());
      child = &s.CreateObject("Child", &parent->transform());
      c.build(*parent, *child);
    });
    engine.LoadScene(0);
    EXPECT_EQ(IsStatic(*parent), c.parentStatic) << c.what;
    EXPECT_EQ(IsStatic(*child), c.childStatic) << c.what;
  }
}

TEST(RenderLists, FollowEnablingActivationAndDestruction) {
  Engine e;
  MeshRenderer* building = nullptr;
  MeshRenderer* car = nullptr;
  GameObject* street = nullptr;
  e.scenes().Add("t", [&](Scene& s) {
    street = &s.CreateObject("Street");
    // The building has only a bare holder above it and counts as static. The car's mesh has no
    // moving component on its own object either, but the Wanderer on its parent makes it a mover.
    building = &s.CreateObject("Building", &street->transform()).AddComponent<MeshRenderer>();
    GameObject& carObject = s.CreateObject("Car");
    carObject.AddComponent<Wanderer>();
    car = &s.CreateObject("Body", &carObject.transform()).AddComponent<MeshRenderer>();
  });
  e.LoadScene(0);
  // Held by reference and read again after each change. No frame is stepped until the destruction
  // below, so enabling and activation must show in the lists at once.
  const RenderLists& lists = *e.scene().FindSystem<RenderLists>();
  EXPECT_TRUE(Listed(lists.statics(), building));
  EXPECT_TRUE(Listed(lists.movers(), car));
  EXPECT_FALSE(Listed(lists.statics(), car));
  EXPECT_TRUE(building->listedStatic());

  const uint64_t version = lists.staticsVersion();
  car->SetEnabled(false);
  EXPECT_FALSE(Listed(lists.movers(), car));
  EXPECT_EQ(lists.staticsVersion(), version) << "a mover leaving leaves the static batch alone";
  car->SetEnabled(true);
  EXPECT_TRUE(Listed(lists.movers(), car));

  // Switches off the parent, not the renderer: the building must leave the list although its own
  // component stays enabled.
  street->SetActive(false);
  EXPECT_TRUE(lists.statics().empty());
  EXPECT_NE(lists.staticsVersion(), version);
  street->SetActive(true);
  EXPECT_TRUE(Listed(lists.statics(), building));

  // Destroys only the "Body" object that holds the mesh, not the "Car" above it.
  e.scene().Destroy(car->gameObject());
  EXPECT_TRUE(Listed(lists.movers(), car)) << "destruction waits for the end of the frame";
  e.Step(1.0f / 60);
  // The car pointer is dangling after the step, so these checks use the lists' sizes instead of
  // looking it up. The one static left is the building.
  EXPECT_TRUE(lists.movers().empty());
  EXPECT_EQ(lists.statics().size(), 1u);
}

TEST(RenderLists, KeepLightsAndCamerasInCreationOrder) {
  Engine e;
  Light* lights[3] = {};
  Camera* cameras[2] = {};
  e.scenes().Add("t", [&](Scene& s) {
    for (int i = 0; i < 3; ++i)
      lights[i] = &s.CreateObject("Light" + std::to_string(i)).AddComponent<Light>();
    for (int i = 0; i < 2; ++i)
      cameras[i] = &s.CreateObject("Camera" + std::to_string(i)).AddComponent<Camera>();
  });
  e.LoadScene(0);
  const RenderLists& lists = *e.scene().FindSystem<RenderLists>();
  lights[0]->SetEnabled(false);
  lights[0]->SetEnabled(true);  // back at the front, where its object's creation puts it
  cameras[0]->gameObject().SetActive(false);
  // Appending on re-enabling would give 1, 2, 0 here.
  EXPECT_EQ(lists.lights(), (std::vector<Light*>{lights[0], lights[1], lights[2]}));
  EXPECT_EQ(lists.cameras(), (std::vector<Camera*>{cameras[1]}));
  // Same rule through the object's activation instead of the component's switch: camera 0 returns
  // ahead of camera 1, which stayed listed throughout.
  cameras[0]->gameObject().SetActive(true);
  EXPECT_EQ(lists.cameras(), (std::vector<Camera*>{cameras[0], cameras[1]}));
}

}  // namespace
}  // namespace motorcade
