#include "integration/two_level_game.h"

#include <gtest/gtest.h>

#include <string>

#include "effects/camera_controller.h"
#include "effects/particle_manager.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/particles/particle_effect.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/input_manager.h"
#include "hazards/protestor.h"
#include "hud/ui_manager.h"
#include "vehicles/guard.h"
#include "vehicles/guard_pos.h"
#include "vehicles/president.h"

namespace motorcade {
namespace {

using testing::CallLog;
using testing::TwoLevelGame;

// The first street: three pickups of 5 on the president's lane, a stick runner standing on it
// ahead of them, another far beside the road, the finish 25 units ahead.
void DriveTheFirstStreetToTheFinish(TwoLevelGame& game) {
  game.Tap(TwoLevelGame::kRoad);
  ASSERT_TRUE(InputManager::IsMoving());
  ASSERT_TRUE(game.StepUntil([&] { return game.hub().levelSuccess; }, 10));
}

TEST(TwoLevelGame, TheFirstStreetIsWonWithItsPickupsItsKnockDownAndItsFinishEffects) {
  TwoLevelGame game;
  UIManager& hud = *UIManager::instance;
  EXPECT_EQ(game.Get<Text>("LevelLabel").text, "Level 1");
  Protestor& blocker = game.Get<Protestor>("Blocker");
  Protestor& bystander = game.Get<Protestor>("Bystander");
  DriveTheFirstStreetToTheFinish(game);

  EXPECT_FLOAT_EQ(game.engine.store().GetFloat("Money"), 15);
  EXPECT_EQ(game.Get<Text>("MoneyLabel").text, "15");

  // The president ran the blocker down: one hit, and the knock-down's effects on the protestor.
  President& president = *game.hub().president;
  EXPECT_EQ(president.crashCount, 1);
  EXPECT_FALSE(blocker.canFollow);
  EXPECT_FALSE(blocker.GetComponent<Animator>()->enabled());
  EXPECT_FALSE(blocker.GetComponent<CapsuleCollider>()->enabled());
  EXPECT_EQ(blocker.GetComponent<Rigidbody>(), nullptr);
  ASSERT_EQ(blocker.transform().childCount(), 3) << "the hit effect plays on the protestor";
  const auto* hit = blocker.transform().GetChild(2)->gameObject().GetComponent<ParticleEffect>();
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit->IsPlaying());
  EXPECT_FALSE(hit->looping);

  // The win stopped every listed protestor, also one that never saw the convoy.
  EXPECT_FALSE(bystander.canFollow);
  EXPECT_FALSE(bystander.GetComponent<Animator>()->GetBool("Run"));

  // Both confetti effects play, looping.
  const ParticleManager& particles = *ParticleManager::instance;
  for (const Ref<ParticleEffect>& confetti : {particles.PS_Confetti_1, particles.PS_Confetti_2}) {
    ASSERT_TRUE(confetti);
    EXPECT_TRUE(confetti->gameObject().activeSelf()) << confetti->gameObject().name();
    EXPECT_TRUE(confetti->IsPlaying()) << confetti->gameObject().name();
    EXPECT_TRUE(confetti->looping) << confetti->gameObject().name();
  }

  // The success menu follows 2 s after the win, with its clip.
  game.StepSeconds(2 - 2 * testing::kFrame);
  EXPECT_FALSE(hud.menuSuccess->activeSelf());
  game.StepSeconds(3 * testing::kFrame);
  EXPECT_TRUE(hud.menuSuccess->activeSelf());
  EXPECT_TRUE(hud.menuSuccess->GetComponent<ClipPlayer>()->IsPlaying("LevelSuccess"));
}

TEST(TwoLevelGame, AWinThenATapOpensTheNextStreetWhereAPurchaseReplacesTheCarsBeforeTheStart) {
  TwoLevelGame game;
  DriveTheFirstStreetToTheFinish(game);
  game.StepSeconds(2.5f);  // the success menu is up
  game.Tap(TwoLevelGame::kRoad);

  ASSERT_EQ(game.engine.activeBuildIndex(), 1);
  KeyValueStore& store = game.engine.store();
  EXPECT_EQ(store.GetInt("MaxLevelIndex"), 1);
  EXPECT_EQ(store.GetInt("LevelNowIndex"), 1);
  EXPECT_FLOAT_EQ(store.GetFloat("Money"), 15) << "the pickups stay in the wallet";
  EXPECT_EQ(game.Get<Text>("LevelLabel").text, "Level 2");
  EXPECT_EQ(game.Get<Text>("MoneyLabel").text, "15");
  ASSERT_FALSE(game.analytics->events.empty());
  EXPECT_EQ(game.analytics->events.back().first, "level_start");
  EXPECT_EQ(*game.analytics->events.back().second.Find("Level"), SdkValue(int32_t{2}));

  // The panel is filled with what the wallet can pay: every first row costs 5.
  const UIManager& hud = *UIManager::instance;
  EXPECT_EQ(hud.UpgradeGuards->transform().GetChild(1)->gameObject().GetComponent<Text>()->text,
            "5");
  const InputManager& input = game.Get<InputManager>("InputManager");

  // Buying guards puts armoured guards in the old ones' places.
  const Vec3 parkedAt = game.hub().listGuards.at(0)->transform().position();
  game.TapWidget("UpgradeGuards");
  EXPECT_FLOAT_EQ(store.GetFloat("Money"), 10);
  EXPECT_EQ(store.GetInt("Up_GuardLevel"), 1);
  ASSERT_EQ(game.hub().listGuards.size(), 1u);
  Guard* guard = game.hub().listGuards[0].get();
  EXPECT_EQ(guard->gameObject().name(), "ArmouredGuard");
  // It came where the old guard stood, on the road and on a free body, and already blends
  // towards its slot: the level waits for its first press, but it is running.
  EXPECT_NEAR(guard->transform().position().y, parkedAt.y, 1e-4f);
  EXPECT_EQ(guard->GetComponent<Rigidbody>()->constraints, RigidbodyConstraints::None);
  EXPECT_EQ(guard->GetComponent<Rigidbody>()->drag, 0);
  EXPECT_EQ(game.hub().guardMaxCrash, 7);

  // Buying the president swaps the car the camera follows.
  game.TapWidget("UpgradePresident");
  EXPECT_FLOAT_EQ(store.GetFloat("Money"), 5);
  President& president = *game.hub().president;
  EXPECT_EQ(president.gameObject().name(), "ArmouredPresident");
  EXPECT_EQ(president.maxCrash, 6);
  EXPECT_EQ(game.Get<CameraController>("MainCamera").target.get(), &president.gameObject());
  EXPECT_EQ(game.scene().FindAllWithTag("President").size(), 1u);
  EXPECT_EQ(game.scene().FindAllWithTag("GuardPositions").size(), 1u);

  // Nothing has started: both taps landed on buttons.
  EXPECT_TRUE(input.isFirstTouch);
  EXPECT_FALSE(InputManager::IsMoving());
  game.StepSeconds(0.5f);
  EXPECT_EQ(president.transform().position().z, 0);

  // The first press on the road starts the new cars: the guard takes a slot of the new
  // president, and the president drives off.
  game.Tap(TwoLevelGame::kRoad);
  EXPECT_FALSE(input.isFirstTouch);
  EXPECT_FALSE(hud.UpgradeSpeed->gameObject().activeSelf());
  guard = game.hub().listGuards[0].get();
  ASSERT_TRUE(guard->guardPosPoint);
  EXPECT_EQ(guard->guardPosPoint->transform().parent()->parent(), &president.transform());
  game.StepSeconds(1);
  EXPECT_GT(president.transform().position().z, 5);
  EXPECT_LT(Distance(guard->transform().position(), guard->guardPosPoint->transform().position()),
            3);
}

// Upgrades bought in earlier levels replace the cars as the street opens; the start press then
// sends the guard to a slot of the new president, which the camera follows.
TEST(TwoLevelGame, StoredUpgradesReplaceTheCarsAtTheStartAndTheConvoyFormsAroundTheNewOnes) {
  TwoLevelGame game([](KeyValueStore& store) {
    store.SetInt("Up_GuardLevel", 1);
    store.SetInt("Up_PresidentLevel", 1);
    store.SetInt("Up_SpeedLevel", 1);
  });
  game.StepSeconds(0.5f);
  GameManager& hub = game.hub();
  President& president = *hub.president;
  EXPECT_EQ(president.gameObject().name(), "ArmouredPresident");
  EXPECT_EQ(game.scene().FindAllWithTag("President").size(), 1u);
  ASSERT_EQ(hub.listGuards.size(), 1u);
  Guard& guard = *hub.listGuards[0];
  EXPECT_EQ(guard.gameObject().name(), "ArmouredGuard");
  EXPECT_EQ(hub.convoySpeed, 12);

  game.Tap(TwoLevelGame::kRoad);
  ASSERT_TRUE(guard.guardPosPoint);
  EXPECT_EQ(guard.guardPosPoint->transform().parent()->parent(), &president.transform());
  EXPECT_EQ(game.Get<CameraController>("MainCamera").target.get(), &president.gameObject());
  game.StepSeconds(1);
  // At the bought 12 units a second, for the second and the one or two frames of the tap (the
  // order of the input's and the car's frame steps is not fixed).
  EXPECT_NEAR(president.transform().position().z, 12 * (1 + 1.5f * testing::kFrame), 0.11f);
  EXPECT_LT(Distance(guard.transform().position(), guard.guardPosPoint->transform().position()), 1);
}

// Writes down, when its object is hidden, what the level start had done by then.
class StartProbe : public Component {
 public:
  CallLog* log = nullptr;
  Guard* guard = nullptr;
  std::string what;

 protected:
  void OnDeactivated() override {
    const bool swipeHidden = UIManager::instance->swipeToMove->activeSelf() == false;
    const bool panelHidden = UIManager::instance->UpgradeGuards->gameObject().activeSelf() == false;
    log->push_back(what + (swipeHidden ? " swipe hidden" : " swipe shown") +
                   (panelHidden ? ", panel hidden" : ", panel shown") +
                   (guard->guardPosPoint ? ", slot taken" : ", no slot"));
  }
};

TEST(TwoLevelGame, TheFirstAcceptedPressStartsTheLevelThenHidesThePanelThenPlacesTheGuards) {
  TwoLevelGame game;
  game.Step();
  GameManager& hub = game.hub();
  UIManager& hud = *UIManager::instance;
  Guard& guard = *hub.listGuards.at(0);
  // The guard gives its slot back, as one that found none free at its start would be.
  GuardPos* slot = guard.guardPosPoint.get();
  ASSERT_NE(slot, nullptr);
  const auto giveSlotBack = [&] {
    guard.guardPosPoint.reset();
    slot->isFull = false;
    hub.listGuardPos.emplace_back(slot);
  };
  giveSlotBack();

  CallLog log;
  for (auto [object, what] :
       {std::pair<GameObject*, const char*>{hud.swipeToMove.get(), "start:"},
        std::pair<GameObject*, const char*>{&hud.UpgradeGuards->gameObject(), "panel:"}}) {
    auto& probe = object->AddComponent<StartProbe>();
    probe.log = &log;
    probe.guard = &guard;
    probe.what = what;
  }

  game.Tap(TwoLevelGame::kRoad);
  EXPECT_EQ(log, (CallLog{"start: swipe hidden, panel shown, no slot",
                          "panel: swipe hidden, panel hidden, no slot"}));
  EXPECT_EQ(guard.guardPosPoint.get(), slot);
  for (const Ref<Image>* button :
       {&hud.UpgradeSpeed, &hud.UpgradeGuards, &hud.UpgradePresident, &hud.UpgradeMoney}) {
    EXPECT_FALSE((*button)->gameObject().activeSelf()) << (*button)->gameObject().name();
  }

  // Later presses start nothing again.
  hud.swipeToMove->SetActive(true);
  hud.UpgradeGuards->gameObject().SetActive(true);
  giveSlotBack();
  game.Tap(TwoLevelGame::kRoad);
  game.Tap(TwoLevelGame::kRoad);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_TRUE(hud.swipeToMove->activeSelf());
  EXPECT_FALSE(guard.guardPosPoint);
}

// The hub reports a level's end to the social network first, then to the analytics service,
// whichever way the level ends.
TEST(TwoLevelGame, TheEndOfALevelReachesTheSocialNetworkBeforeTheAnalytics) {
  for (const bool won : {false, true}) {
    SCOPED_TRACE(won ? "won" : "lost");
    TwoLevelGame game;
    game.Tap(TwoLevelGame::kRoad);
    game.StepSeconds(0.5f);
    game.timeline.clear();
    if (won) {
      game.hub().LevelSuccess();
    } else {
      game.hub().LevelFailed();
    }
    EXPECT_EQ(game.timeline, (CallLog{"social fb_mobile_tutorial_completion",
                                      "analytics level_finish", "analytics flush"}));
    EXPECT_EQ(*game.analytics->events.back().second.Find("Finish_Type"),
              SdkValue(std::string(won ? "win" : "lose")));
  }
}

}  // namespace
}  // namespace motorcade
