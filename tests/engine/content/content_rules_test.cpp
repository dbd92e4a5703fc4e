/*
 * Runs content rules over small scenes, templates and an asset written as JSON, and compares the
 * exact problem texts that come back. SetUp registers component types by name; a test then writes
 * its files, adds rules to a ContentChecks and passes it to Check, which returns one string per
 * problem. The component and field names in the JSON have to match those registrations.
 */
#include "engine/content/content_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/content/content_fixture.h"
#include "engine/physics/register_physics.h"

namespace motorcade::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Without fields, so a rule can only ask whether an object carries it. One type stands behind
// several registered names, and a scene tells them apart by name alone.
struct Tagless : Component {};
struct Owner : Component {
  std::vector<Ref<GameObject>> buttons;
  Ref<GameObject> menu;
};
struct Clips : Component {
  std::vector<std::string> names;
};
struct Spawner : Component {
  TemplateRef one;
  std::vector<TemplateRef> many;
};

class ContentRulesTest : public ContentTest {
 protected:
  void SetUp() override {
    for (const char* name : {"Bar", "Slider", "Image", "Camera", "Slot"}) {
      components_.Add<Tagless>(name);
    }
    components_.Add<Owner>("Owner").Field("buttons", &Owner::buttons).Field("menu", &Owner::menu);
    components_.Add<Clips>("Clips").Field("names", &Clips::names);
    components_.Add<Spawner>("Spawner").Field("one", &Spawner::one).Field("many", &Spawner::many);
    // The build lists just this scene, so each test writes scenes/A.json itself.
    Write("build.json", R"({"scenes": ["scenes/A.json"]})");
  }
  // Call it after the last Write, so that the library finds the test's files. The problems are
  // plain strings and can be compared once the local library is out of scope.
  std::vector<std::string> Check(const ContentChecks& checks) {
    auto library = Library();
    return CheckContent(*library, checks);
  }
};

TEST_F(ContentRulesTest, TagShapeAndStructureRulesReportEachMissingPart) {
  Write("scenes/A.json", R"({"objects": [
    {"name": "Cam", "tag": "MainCamera"},
    {"name": "Cam2", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Slots", "tag": "Holder", "children": [{"name": "S0", "components": [{"type": "Slot"}]}, {"name": "S1"}]},
    {"name": "Car", "children": [{"name": "HP", "components": [{"type": "Bar"}, {"type": "Slider"}],
                                  "children": [{"name": "Back", "components": [{"type": "Image"}]}, {"name": "Fill"}]}]}
  ]})");
  ContentChecks checks;
  using namespace content_rules;
  // Count and shape are judged apart: two objects carry the tag, which gives the "found 2" line,
  // and both are still checked for a Camera, so "Cam" gets a line of its own and "Cam2" none.
  checks.Add(ExactlyOneTagged("MainCamera", {.components = {"Camera"}}));
  checks.Add(ExactlyOneTagged("FinishTrigger", {}));
  // Looks at the children of "Slots", not at "Slots" itself: S0 passes, and S1 is reported by its
  // path.
  checks.Add(EachChildOfTagged("Holder", "Slot"));
  checks.Add(
      EveryCarrying("Bar", {.components = {"Slider"}, .children = {{0, "Image"}, {1, "Image"}}}));
  // An object is named Car but none is tagged so, and the rule would report "found 0" if it ran.
  // The unregistered component in its shape keeps it silent.
  checks.Add(ExactlyOneTagged("Car", {.components = {"NotRegisteredYet"}}));  // skipped
  // ElementsAre fixes the order too: problems follow the order in which the rules were added.
  EXPECT_THAT(
      Check(checks),
      ElementsAre("scenes/A.json: expected exactly one object tagged \"MainCamera\", found 2",
                  "scenes/A.json: the MainCamera \"Cam\" has no Camera component",
                  "scenes/A.json: expected exactly one object tagged \"FinishTrigger\", found 0",
                  "scenes/A.json: child of the Holder \"Slots/S1\" has no Slot component",
                  "scenes/A.json: Bar \"Car/HP\": child 1 \"Fill\" has no Image component"));
}

TEST_F(ContentRulesTest, ReferenceAndAssetRulesFollowAuthoredReferences) {
  Write("templates/Good.json", R"({"name": "Good", "components": [{"type": "Camera"}]})");
  Write("templates/Plain.json", R"({"name": "Plain"})");
  Write("upgrades.json",
        R"({"levels": [{"car": "templates/Good.json"}, {"car": "templates/Plain.json"}, {}]})");
  Write("scenes/A.json", R"({"objects": [
    {"name": "Hud", "components": [{"type": "Owner", "fields": {"buttons": ["B1", "B2"], "menu": "Menu"}}]},
    {"name": "B1", "components": [{"type": "Slider"}], "children": [{"name": "V", "components": [{"type": "Image"}]}]},
    {"name": "B2", "components": [{"type": "Slider"}], "children": [{"name": "V", "components": [{"type": "Image"}]}]},
    {"name": "Menu", "components": [{"type": "Clips", "fields": {"names": ["Intro", "LevelFailed"]}}]}
  ]})");
  ContentChecks checks;
  using namespace content_rules;
  // Each button has one child, at index 0, so child 0 is met and child 1 does not exist. That has
  // its own wording, "has no child 1", while a child that is there without the component is
  // reported by name.
  checks.Add(ReferencedBy("Owner", {"buttons"},
                          {.components = {"Slider"}, .children = {{0, "Image"}, {1, "Image"}}}));
  // The Menu's Clips holds "Intro" and "LevelFailed", so this rule is met and the next one gives a
  // line.
  checks.Add(ReferencedMentions("Owner", "menu", "Clips", "LevelFailed"));
  checks.Add(ReferencedMentions("Owner", "menu", "Clips", "LevelSuccess"));
  // Follows "car" in each entry of /levels. A template of the wrong shape is reported under its
  // own file, with the place that names it; the third entry names none and is reported under
  // upgrades.json.
  checks.Add(AssetTemplates("upgrades.json", {{"/levels", "car", {.components = {"Camera"}}}}));
  EXPECT_THAT(
      Check(checks),
      UnorderedElementsAre(
          "scenes/A.json: Owner.buttons \"B1\" has no child 1 (expected one with a Image "
          "component)",
          "scenes/A.json: Owner.buttons \"B2\" has no child 1 (expected one with a Image "
          "component)",
          "scenes/A.json: Owner.menu \"Menu\" has no Clips with \"LevelSuccess\"",
          "templates/Plain.json: template of /levels/1/car \"Plain\" has no Camera component",
          "upgrades.json: /levels/2/car: expected the name of a template"));
}

// The templates a component names (one, or a list) have the shape at their root; a template
// also tells, before any clone is built, which components its root carries.
TEST_F(ContentRulesTest, ReferencedTemplateRulesLookAtEachTemplatesRoot) {
  Write("templates/Smoke.json", R"({"name": "Smoke", "components": [{"type": "Clips"}]})");
  // Clips sits on the child only, so a search that went below the root would wrongly accept this
  // template.
  Write("templates/Bare.json",
        R"({"name": "Bare", "children": [{"name": "Inner", "components": [{"type": "Clips"}]}]})");
  Write("scenes/A.json", R"({"objects": [
    {"name": "Effects", "components": [{"type": "Spawner", "fields": {
      "one": "templates/Bare.json", "many": ["templates/Smoke.json", "templates/Bare.json"]}}]}
  ]})");
  ContentChecks checks;
  checks.Add(
      content_rules::ReferencedTemplates("Spawner", {"one", "many"}, {.components = {"Clips"}}));
  // Bare.json is named by both fields and gets a line for each; Smoke.json, in the same list, gets
  // none.
  EXPECT_THAT(Check(checks),
              ElementsAre("templates/Bare.json: template of scenes/A.json Spawner.one \"Bare\" "
                          "has no Clips component",
                          "templates/Bare.json: template of scenes/A.json Spawner.many \"Bare\" "
                          "has no Clips component"));

  auto library = Library();
  EXPECT_EQ(library->LoadTemplate("templates/Smoke.json")->RootCarries<Clips>(), true);
  EXPECT_EQ(library->LoadTemplate("templates/Bare.json")->RootCarries<Clips>(), false);
}

// Within the tolerance of facing +z upright, the object's own rotation and its parents' together.
TEST_F(ContentRulesTest, StartsUnturnedRuleMeasuresTheWorldRotation) {
  // Straight is off by 0.0009 degrees, within the 0.001 allowed, and Hair by 0.01, outside it. A
  // full turn counts as none. OnIt has no rotation of its own but takes 2 degrees from Ramp, while
  // Back's -30 cancels its parent's 30.
  Write("scenes/A.json", R"({"objects": [
    {"name": "Straight", "tag": "Car", "transform": {"rotation": [0, 0.0009, 0]}},
    {"name": "Hair", "tag": "Car", "transform": {"rotation": [0, 0.01, 0]}},
    {"name": "Turned", "tag": "Car", "transform": {"rotation": [0, 360, 0]}},
    {"name": "Ramp", "transform": {"rotation": [2, 0, 0]}, "children": [{"name": "OnIt", "tag": "Car"}]},
    {"name": "Undone", "transform": {"rotation": [0, 30, 0]}, "children": [{"name": "Back", "tag": "Car", "transform": {"rotation": [0, -30, 0]}}]}
  ]})");
  ContentChecks checks;
  checks.Add(content_rules::TaggedStartsUnturned("Car", 0.001f));
  EXPECT_THAT(Check(checks),
              ElementsAre("scenes/A.json: the Car \"Hair\" is turned 0.01 degrees from facing +z "
                          "upright (at most 0.001 allowed): give it and its parents no rotation",
                          "scenes/A.json: the Car \"Ramp/OnIt\" is turned 2 degrees from facing "
                          "+z upright (at most 0.001 allowed): give it and its parents no "
                          "rotation"));
}

// A street from the car's back (z = -2) to the path's end (z = 40), the finish line reaching 10
// units either side. The left edge is whole, though in two pieces; the right one has a gap that
// only things that do not hold a car fill: a solid carried by a body, a kerb below the car, a
// trigger, a wall beyond the finish line's reach, a wall whose object is inactive and one of
// negative size.
TEST_F(ContentRulesTest, TheStreetRuleFindsEachStretchWithoutASolidEdge) {
  // SetUp does not register BoxCollider and Rigidbody, which the scene below uses.
  RegisterPhysicsComponents(components_);
  components_.Add<Tagless>("Money");
  // A box reaches half its scaled size either way from its centre. Along z, L1 runs from -5 to 15
  // and L2 from 15 to 45, so they meet; R1 ends at 5 and R2 starts at 19, which leaves the gap.
  // The boxes that must not count run from 5 to 15, so accepting one would move the gap's start to
  // 15. Low ends at height 0.1, under the car's box, which spans 0.2 to 1.4; Far starts at x = 13,
  // past the finish line's 10.
  Write("scenes/A.json", R"({"objects": [
    {"name": "Car", "tag": "President", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 0.8, 0], "size": [2, 1.2, 4]}}]},
    {"name": "Finish", "tag": "FinishTrigger", "transform": {"position": [0, 0, 30]}, "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [20, 3, 1]}}]},
    {"name": "Path", "tag": "FinishAnimationWay", "transform": {"position": [0, 0, 30]}, "children": [{"name": "P1", "transform": {"position": [2, 0, 10]}}]},
    {"name": "Edges", "transform": {"position": [0, 2, 0]}, "children": [
      {"name": "L1", "transform": {"position": [-11, 0, 5], "scale": [2, 4, 1]}, "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 20]}}]},
      {"name": "L2", "transform": {"position": [-11, 0, 30]}, "components": [{"type": "BoxCollider", "fields": {"size": [2, 4, 30]}}]},
      {"name": "R1", "transform": {"position": [11, 0, 0]}, "components": [{"type": "BoxCollider", "fields": {"size": [2, 4, 10]}}]},
      {"name": "R2", "transform": {"position": [11, 0, 30]}, "components": [{"type": "BoxCollider", "fields": {"size": [2, 4, 22]}}]}]},
    {"name": "Carried", "transform": {"position": [11, 2, 10]}, "components": [{"type": "BoxCollider", "fields": {"size": [2, 4, 10]}}, {"type": "Rigidbody"}]},
    {"name": "Low", "transform": {"position": [11, 0.05, 10]}, "components": [{"type": "BoxCollider", "fields": {"size": [2, 0.1, 10]}}]},
    {"name": "Ghost", "transform": {"position": [11, 2, 10]}, "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 4, 10]}}]},
    {"name": "Far", "transform": {"position": [14, 2, 10]}, "components": [{"type": "BoxCollider", "fields": {"size": [2, 4, 10]}}]},
    {"name": "Off", "active": false, "children": [{"name": "Wall", "transform": {"position": [11, 2, 10]}, "components": [{"type": "BoxCollider", "fields": {"size": [2, 4, 10]}}]}]},
    {"name": "Inverted", "transform": {"position": [11, 2, 10]}, "components": [{"type": "BoxCollider", "fields": {"size": [-2, -4, -10]}}]},
    {"name": "Coin", "transform": {"position": [0.5, 0, 1]}, "components": [{"type": "Money"}, {"type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 0.8, 0], "size": [1, 1, 1]}}]},
    {"name": "Clear", "transform": {"position": [4, 0, 1]}, "components": [{"type": "Money"}, {"type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 0.8, 0], "size": [1, 1, 1]}}]}
  ]})");
  ContentChecks checks;
  using namespace content_rules;
  // No object here is tagged Guard, and neither rule complains: the car tags listed need not all
  // be present.
  checks.Add(StreetHeldBySolids({"President", "Guard"}, "FinishTrigger", "FinishAnimationWay"));
  // Coin spans x from 0 to 1 and z from 0.5 to 1.5, within the car's -1 to 1 and -2 to 2, and
  // their heights overlap as well. Clear starts at x = 3.5 and passes. These boxes are triggers,
  // which count here although they do not hold the street.
  checks.Add(NothingInsideCars("Money", {"President", "Guard"}));
  EXPECT_THAT(
      Check(checks),
      ElementsAre("scenes/A.json: the street's right edge has no solid collider (on an active "
                  "object, without a rigid body, of no negative size, at the cars' height, within "
                  "the finish line's reach) from z = 5.0 to z = 19.0: a car could leave the "
                  "street there",
                  "scenes/A.json: Money \"Coin\" overlaps the car \"Car\" at the start: move it "
                  "clear of the car"));
}

TEST_F(ContentRulesTest, CompleteContentHasNoProblems) {
  Write(
      "scenes/A.json",
      R"({"objects": [{"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})");
  ContentChecks checks;
  checks.Add(content_rules::ExactlyOneTagged("MainCamera", {.components = {"Camera"}}));
  EXPECT_THAT(Check(checks), IsEmpty());
}

}  // namespace
}  // namespace motorcade::testing
