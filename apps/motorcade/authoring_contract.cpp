#include "authoring_contract.h"

#include "engine/content/content_rules.h"

namespace motorcade {

void AddAuthoringContract(ContentChecks& checks) {
  using namespace content_rules;
  // The level hub finds these by tag when the level starts.
  checks.Add(ExactlyOneTagged("FinishTrigger", {.components = {"FinishTrigger"}}, {"GameManager"}));
  checks.Add(ExactlyOneTagged("MainCamera", {.components = {"Camera", "CameraController"}},
                              {"GameManager"}));
  checks.Add(ExactlyOneTagged("President", {.components = {"President"}, .descendants = {"Health"}},
                              {"GameManager"}));
  checks.Add(ExactlyOneTagged("GuardPositions", {}, {"GameManager", "GuardPos"}));
  checks.Add(EachChildOfTagged("GuardPositions", "GuardPos", {"GameManager"}));
  checks.Add(ExactlyOneTagged("FinishAnimationWay", {}, {"GameManager"}));
  checks.Add(EveryTagged("Guard", {.components = {"Guard"}}, {"GameManager"}));
  // A health bar: slider on the bar, background image on child 0, fill image on child 1.
  checks.Add(EveryCarrying("Health",
                           {.components = {"Slider"}, .children = {{0, "Image"}, {1, "Image"}}}));
  // An upgrade button: button, value label on child 0, price label on child 1.
  checks.Add(ReferencedBy("UIManager",
                          {"UpgradeSpeed", "UpgradeGuards", "UpgradePresident", "UpgradeMoney"},
                          {.components = {"Button"}, .children = {{0, "Text"}, {1, "Text"}}}));
  checks.Add(ReferencedMentions("UIManager", "menuFailed", "ClipPlayer", "LevelFailed"));
  checks.Add(ReferencedMentions("UIManager", "menuSuccess", "ClipPlayer", "LevelSuccess"));
  // The camera's move to its chase view arrives only when the president faces +z at the first
  // press (the aim turns with the car, the arrival test does not).
  checks.Add(TaggedStartsUnturned("President", 0.001f, {"CameraController", "President"}));
  // The effects that the particle manager clones and plays: a clone without an effect on its root
  // would play nothing.
  checks.Add(ReferencedTemplates("ParticleManager", {"crashSmoke", "PSList_ProtestorBlood"},
                                 {.components = {"ParticleEffect"}}));
  // The cars that the upgrade tables swap in.
  checks.Add(AssetTemplates("upgrades.json",
                            {{"/guardLevels", "guard", {.components = {"Guard"}}},
                             {"/presidentLevels", "president", {.components = {"President"}}}}));
}

}  // namespace motorcade
