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
  // A collider of negative size holds nothing (and the street rule below counts none such).
  const NumberBound noNegativeSize{0, false, "a collider of negative size holds nothing"};
  checks.Add(FieldBound("BoxCollider", "size", noNegativeSize));
  checks.Add(FieldBound("SphereCollider", "radius", noNegativeSize));
  checks.Add(FieldBound("CapsuleCollider", "radius", noNegativeSize));
  checks.Add(FieldBound("CapsuleCollider", "height", noNegativeSize));
  // Cars move by their transforms and step out of solids: the street's edges hold them.
  checks.Add(StreetHeldBySolids({"President", "Guard"}, "FinishTrigger", "FinishAnimationWay"));
  // A pickup inside a car would be collected before the start.
  checks.Add(NothingInsideCars("Money", {"President", "Guard"}));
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
  AddPlayabilityRules(checks);
}

void AddPlayabilityRules(ContentChecks& checks) {
  using namespace content_rules;
  // A level has one hub, one HUD and one touch input: the hub runs the level, the HUD stores its
  // progress, and without the input no press ever starts the convoy.
  checks.Add(ExactlyOneCarrying("GameManager", "the level hub"));
  checks.Add(ExactlyOneCarrying("UIManager", "the HUD"));
  checks.Add(ExactlyOneCarrying("InputManager", "the touch input"));
  checks.Add(ExactlyOneNamed("Road", "the road, whose width the autopilot steers within"));
  // Values that leave a level unplayable or unlosable. The speeds are units per second.
  constexpr double kTopSpeed = 100;
  const std::string tooFast =
      "a faster convoy moves several units between two frames and can pass through a crash wall "
      "or the finish line";
  checks.Add(FieldBound("GameManager", "convoySpeed",
                        {0, true, "the convoy would never move", kTopSpeed, tooFast}));
  // The wallet is a 32-bit float, exact in whole units up to 2^24 (16777216): at 1000 a pickup
  // that lasts a couple of hundred levels.
  constexpr double kMostPay = 1000;
  const std::string tooRich =
      "the wallet, a 32-bit float, would stop counting whole units within a couple of hundred "
      "levels";
  checks.Add(
      FieldBound("GameManager", "increaseMoney",
                 {0, false, "a pickup would take money from the wallet", kMostPay, tooRich}));
  checks.Add(FieldBound("GameManager", "guardMaxCrash",
                        {1, false, "a guard would be wrecked before any hit"}));
  checks.Add(FieldBound("President", "maxCrash", {1, false, "the president could not be wrecked"}));
  checks.Add(TaggedAhead("FinishTrigger", "President", 10, {"GameManager"}));
  checks.Add(SoundFilesPlay());
  // The hub applies the upgrade tables.
  const std::vector<std::string> gate = {"GameManager"};
  for (const char* table : {"/speedLevels", "/guardLevels", "/presidentLevels", "/moneyLevels"}) {
    checks.Add(AssetRowBound("upgrades.json", table, "money",
                             {0, false, "a price below 0 would pay the player for buying"}, gate));
  }
  // The hub drives at a speed row's value + 5 and pays a money row's value × 5 a pickup.
  checks.Add(AssetRowBound(
      "upgrades.json", "/speedLevels", "val",
      {0, false, "the speed upgrade would slow the convoy down", kTopSpeed - 5, tooFast}, gate));
  checks.Add(AssetRowBound(
      "upgrades.json", "/moneyLevels", "val",
      {0, false, "the money upgrade would take money at every pickup", kMostPay / 5, tooRich},
      gate));
  for (const char* table : {"/guardLevels", "/presidentLevels"}) {
    checks.Add(AssetRowBound("upgrades.json", table, "health",
                             {1, false, "the car would be wrecked before any hit"}, gate));
  }
}

}  // namespace motorcade
