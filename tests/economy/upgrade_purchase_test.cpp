// Purchases, the wallet and how stored upgrade levels change the level's tuning and cars.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "economy/convoy_level.h"
#include "engine/core/float_text.h"
#include "engine/store/memory_store.h"

namespace motorcade::testing {
namespace {

// A store that counts its writes, so a refused purchase can be shown to write nothing.
class CountingStore final : public KeyValueStore {
 public:
  bool HasKey(std::string_view key) const override { return inner_.HasKey(key); }
  int32_t GetInt(std::string_view key) const override { return inner_.GetInt(key); }
  float GetFloat(std::string_view key) const override { return inner_.GetFloat(key); }
  // The count goes up even when the value written equals the stored one, so a pointless rewrite is
  // noticed too.
  void SetInt(std::string_view key, int32_t value) override {
    ++writes;
    inner_.SetInt(key, value);
  }
  void SetFloat(std::string_view key, float value) override {
    ++writes;
    inner_.SetFloat(key, value);
  }
  // Public so that a test can set it back to zero once its setup has done its own writes.
  int writes = 0;

 protected:
  // The values live in inner_, so a transaction on this store has to open one there, or a rollback
  // would have nothing to undo.
  void OpenTransaction() override { inner_.BeginTransaction(); }
  // Ending a transaction leaves the count as it is: a write that is rolled back still counts as a
  // write.
  void CloseTransaction(bool commit) override {
    if (commit) {
      inner_.CommitTransaction();
    } else {
      inner_.RollbackTransaction();
    }
  }

 private:
  MemoryStore inner_;
};

// Both arguments are captured by value, so the function can be handed to a ConvoyLevel or called
// directly on a store. Keys missing from levels are not written at all, which keeps them absent as
// on a fresh install.
std::function<void(KeyValueStore&)> Wallet(float money,
                                           std::map<std::string, int32_t> levels = {}) {
  return [money, levels](KeyValueStore& store) {
    store.SetFloat("Money", money);
    for (const auto& [key, level] : levels) store.SetInt(key, level);
  };
}

// Finds the object by address, so equal names do not matter. An object that is not in the scene
// gives the size of the list, which compares as later than every real index.
int Index(const Scene& scene, const GameObject& object) {
  const auto& all = scene.objects();
  return static_cast<int>(
      std::find_if(all.begin(), all.end(), [&](const auto& o) { return o.get() == &object; }) -
      all.begin());
}

TEST(UpgradePurchase, FreshInstallChangesNothingButCreatesTheKeys) {
  ConvoyLevel level;
  level.StartLevel();

  for (const char* key : {"Up_SpeedLevel", "Up_GuardLevel", "Up_PresidentLevel", "Up_MoneyLevel"}) {
    // Checked apart from the value, because the start has to store the zeros and not merely behave
    // as if they were there.
    EXPECT_TRUE(level.store().HasKey(key)) << key;
    EXPECT_EQ(level.store().GetInt(key), 0) << key;
  }
  EXPECT_TRUE(level.store().HasKey("Money"));
  EXPECT_EQ(level.store().GetFloat("Money"), 0.0f);
  // The hub's own values stay when nothing is bought. Applying row 0 by mistake would give a speed
  // of 2 + 5 = 7 and an increaseMoney of 2 x 5 = 10.
  EXPECT_EQ(level.hub->convoySpeed, 10.0f);
  EXPECT_EQ(level.hub->guardMaxCrash, 5);
  EXPECT_EQ(level.hub->guardHeathBarWidth, 5);
  EXPECT_EQ(level.hub->increaseMoney, 5.0f);
  EXPECT_EQ(level.hub->president.get(), level.president);
  EXPECT_EQ(
      level.scene().FindAllWithTag("Guard"),
      (std::vector<GameObject*>{&level.guards[0]->gameObject(), &level.guards[1]->gameObject()}));
  EXPECT_FALSE(level.guards[0]->gameObject().destroyPending());
}

TEST(UpgradePurchase, BuysOneRowAndSpendsItsPrice) {
  struct Case {
    const char* name;
    float wallet;
    Upgrades upgrade;
    const char* key;
    float walletAfter;
  };
  // The wallets cover money left over, a fractional rest and a wallet that exactly equals the
  // price and ends at 0.
  const Case cases[] = {
      {"speed", 120, Upgrades::Speed, "Up_SpeedLevel", 70},
      {"guards, 30.5 - 30", 30.5f, Upgrades::Guards, "Up_GuardLevel", 0.5f},
      {"president", 40, Upgrades::President, "Up_PresidentLevel", 0},
      {"money", 25, Upgrades::Money, "Up_MoneyLevel", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConvoyLevel level(Wallet(c.wallet));
    level.StartLevel();
    level.upgrades->Upgrade(c.upgrade);
    EXPECT_EQ(level.store().GetInt(c.key), 1);
    EXPECT_EQ(level.store().GetFloat("Money"), c.walletAfter);
    // The panel and the money label are refreshed by the purchase.
    EXPECT_EQ(level.hud->moneyCount->text, FloatText(c.walletAfter));
  }

  {
    ConvoyLevel speed(Wallet(120));
    speed.StartLevel();
    speed.upgrades->Upgrade(Upgrades::Speed);
    EXPECT_EQ(speed.hub->convoySpeed, 7.0f);  // row 0: val 2, + 5
    // After one purchase the stored level is 1: the game uses row 0, the row just bought, while
    // the panel already offers row 1, x4.5 for 80.
    EXPECT_EQ(speed.speed.value->text, "x4.5");
    EXPECT_EQ(speed.speed.price->text, "80");
  }
  ConvoyLevel money(Wallet(20));
  money.StartLevel();
  money.upgrades->Upgrade(Upgrades::Money);
  EXPECT_EQ(money.hub->increaseMoney, 10.0f);  // row 0: val 2, x 5
}

TEST(UpgradePurchase, RefusedPurchasesWriteNothing) {
  struct Case {
    const char* name;
    float wallet;
    std::map<std::string, int32_t> levels;
    Upgrades upgrade;
  };
  const Case cases[] = {
      {"none", 500, {}, Upgrades::None},
      {"maxed", 500, {{"Up_SpeedLevel", 2}}, Upgrades::Speed},
      {"wallet one short of the price", 49, {}, Upgrades::Speed},
      {"empty wallet", 0, {}, Upgrades::Money},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConvoyLevel level;
    auto store = std::make_unique<CountingStore>();
    CountingStore& counted = *store;
    // The counting store has to be in place and filled before StartLevel, which reads the levels
    // and the wallet from it.
    level.engine.SetStore(std::move(store));
    Wallet(c.wallet, c.levels)(counted);
    level.StartLevel();
    const Vec3 guardAt = level.guards[0]->transform().position();
    // Filling the wallet and starting the level both write to the store, so the count starts again
    // here and covers the purchase alone.
    counted.writes = 0;

    level.upgrades->Upgrade(c.upgrade);

    EXPECT_EQ(counted.writes, 0);
    EXPECT_EQ(counted.GetFloat("Money"), c.wallet);
    // The maxed case starts with the last row applied, 4.5 + 5 = 9.5; the others have bought
    // nothing and keep the hub's 10.
    EXPECT_EQ(level.hub->convoySpeed, c.levels.empty() ? 10.0f : 9.5f);
    // Purchases can replace the guards, so a refused one must also leave the cars as they are and
    // where they are.
    EXPECT_FALSE(level.guards[0]->gameObject().destroyPending());
    EXPECT_EQ(level.guards[0]->transform().position(), guardAt);
  }
}

TEST(UpgradePurchase, TheLastRowCanBeBoughtOnceThenNothing) {
  // Stored level 1 puts row 1, the last one, on sale; buying it leaves 200 - 80 = 120.
  ConvoyLevel level(Wallet(200, {{"Up_SpeedLevel", 1}}));
  level.StartLevel();
  EXPECT_EQ(level.speed.price->text, "80");

  level.upgrades->Upgrade(Upgrades::Speed);
  EXPECT_EQ(level.store().GetInt("Up_SpeedLevel"), 2);
  EXPECT_EQ(level.store().GetFloat("Money"), 120.0f);
  EXPECT_EQ(level.hub->convoySpeed, 9.5f);
  EXPECT_FALSE(level.speed.button->interactable);
  EXPECT_EQ(level.speed.value->text, "Max Speed");
  EXPECT_EQ(level.speed.price->text, "80");  // the last price shown stays

  // Calling Upgrade directly goes past the disabled button, and 120 would pay the price of 80
  // again, so the refusal has to come from the level check inside Upgrade.
  level.upgrades->Upgrade(Upgrades::Speed);
  EXPECT_EQ(level.store().GetInt("Up_SpeedLevel"), 2);
  EXPECT_EQ(level.store().GetFloat("Money"), 120.0f);
}

TEST(UpgradePurchase, StoredGuardLevelReplacesTheGuardsInPlaceAtLevelStart) {
  ConvoyLevel level(Wallet(0, {{"Up_GuardLevel", 2}}));
  Guard& lead = *level.guards[0];
  Guard& parked = *level.guards[1];
  // The lead guard gets a slot before the start so that the checks below can see it handed on to
  // the clone.
  lead.isInGuardPos = true;
  lead.guardPosPoint = level.hub->listGuardPos[1];
  const Vec3 leadAt = lead.transform().position();
  const Vec3 leadEuler = lead.transform().eulerAngles();
  const Vec3 parkedAt = parked.transform().position();

  level.StartLevel();

  EXPECT_EQ(level.hub->guardMaxCrash, 11);  // row 1's health
  // The width follows the stored level and not the row: 102 at level 1, 104 at level 2 and 118 at
  // level 9, which is 100 + 2 x level.
  EXPECT_EQ(level.hub->guardHeathBarWidth, 104);
  // The clones now answer the guard lookup; the old guards are untagged and on their way out.
  const std::vector<GameObject*> clones = level.scene().FindAllWithTag("Guard");
  // Exactly two also shows that the old guards no longer answer, since they are still in the scene
  // and would make it four. The clones are indexed below, so a wrong count stops the test here.
  ASSERT_EQ(clones.size(), 2u);
  for (Guard* old : {&lead, &parked}) {
    EXPECT_EQ(old->gameObject().tag(), "Untagged");
    EXPECT_TRUE(old->gameObject().destroyPending());
  }
  GameObject& leadClone = *clones[0];
  GameObject& parkedClone = *clones[1];
  EXPECT_EQ(leadClone.name(), "GuardL2");
  EXPECT_EQ(leadClone.transform().parent(), nullptr);
  EXPECT_EQ(parkedClone.transform().parent(), &level.area->transform());
  EXPECT_LT(Distance(leadClone.transform().position(), leadAt), 1e-4f);
  EXPECT_LT(Distance(parkedClone.transform().position(), parkedAt), 1e-4f);
  EXPECT_LT(Distance(leadClone.transform().eulerAngles(), leadEuler), 1e-3f);
  EXPECT_EQ(leadClone.transform().localScale(), (Vec3{1.2f, 1.2f, 1.2f}));
  const Guard& fresh = *leadClone.GetComponent<Guard>();
  // The state of the old Guard is carried over to the new component; without it the clone would
  // drop out of the convoy and lose its slot.
  EXPECT_TRUE(fresh.canFollow);
  EXPECT_TRUE(fresh.isInGuardPos);
  EXPECT_EQ(fresh.guardPosPoint, level.hub->listGuardPos[1]);
  // The parked guard was not following, and being replaced must not recruit it.
  EXPECT_FALSE(parkedClone.GetComponent<Guard>()->canFollow);
  // A level start keeps the template's body settings.
  const auto& body = *leadClone.GetComponent<Rigidbody>();
  EXPECT_EQ(body.constraints, kGuardConstraints);
  EXPECT_EQ(body.drag, kGuardDrag);

  // Destruction is only pending until a frame runs. The clones are named GuardL2, so these lookups
  // by name can only find the old cars.
  level.Step();
  EXPECT_EQ(level.scene().Find("Guard"), nullptr);
  EXPECT_EQ(level.scene().Find("ParkedGuard"), nullptr);
}

// A bought guard takes its old guard's place and pose on a free body; it is not lifted above the
// road, where nothing would bring it down level.
TEST(UpgradePurchase, BoughtGuardsTakeTheirPlaceOnFreeBodies) {
  ConvoyLevel level(Wallet(100));
  level.StartLevel();
  const Vec3 leadAt = level.guards[0]->transform().position();
  const Vec3 parkedAt = level.guards[1]->transform().position();

  level.upgrades->Upgrade(Upgrades::Guards);

  // Row 0's health, since the first purchase brings the stored level to 1.
  EXPECT_EQ(level.hub->guardMaxCrash, 7);
  EXPECT_EQ(level.hub->guardHeathBarWidth, 102);
  const std::vector<GameObject*> clones = level.scene().FindAllWithTag("Guard");
  ASSERT_EQ(clones.size(), 2u);
  for (GameObject* clone : clones) {
    EXPECT_EQ(clone->name(), "GuardL1");
    const auto& body = *clone->GetComponent<Rigidbody>();
    // This is where a purchase differs from a level start, which leaves kGuardConstraints and
    // kGuardDrag on the clone's body.
    EXPECT_EQ(body.constraints, RigidbodyConstraints::None);
    EXPECT_EQ(body.drag, 0.0f);
  }
  EXPECT_LT(Distance(clones[0]->transform().position(), leadAt), 1e-4f);
  EXPECT_LT(Distance(clones[1]->transform().position(), parkedAt), 1e-4f);
  EXPECT_NEAR(clones[0]->transform().eulerAngles().y, 10.0f, 1e-3f);
}

TEST(UpgradePurchase, PresidentPurchaseReplacesTheGuardsInPlaceThenThePresident) {
  ConvoyLevel level(Wallet(100, {{"Up_GuardLevel", 1}}));
  // The stored guard level makes the start replace the guards once already, so the ones collected
  // next are clones themselves.
  level.StartLevel();
  std::vector<GameObject*> before = level.scene().FindAllWithTag("Guard");
  ASSERT_EQ(before.size(), 2u);
  // The list as the hub's FindGuards leaves it: the guards found by tag.
  level.hub->listGuards.clear();
  for (GameObject* g : before) level.hub->listGuards.push_back(g->GetComponent<Guard>());
  const Vec3 guardAt = before[0]->transform().position();
  GameObject& oldPresident = level.president->gameObject();
  // The car is moved after the start, so the new car can only match this pose by taking it from
  // the old car at the moment of purchase.
  oldPresident.transform().SetPosition({1, 0, 3});
  oldPresident.transform().SetEulerAngles({0, 20, 0});

  level.upgrades->Upgrade(Upgrades::President);

  // Guards again, in place (a level-start replacement, not a drop).
  std::vector<GameObject*> guards = level.scene().FindAllWithTag("Guard");
  ASSERT_EQ(guards.size(), 2u);
  // The guard level has not changed, yet buying a president replaces the guards as well.
  EXPECT_NE(guards[0], before[0]);
  EXPECT_TRUE(before[0]->destroyPending());
  EXPECT_LT(Distance(guards[0]->transform().position(), guardAt), 1e-4f);
  EXPECT_EQ(guards[0]->GetComponent<Rigidbody>()->constraints, kGuardConstraints);

  President* fresh = level.hub->president.get();
  ASSERT_NE(fresh, nullptr);
  GameObject& car = fresh->gameObject();
  EXPECT_EQ(car.name(), "PresidentL1");
  // The later index shows that the new president is created after the new guards.
  EXPECT_GT(Index(level.scene(), car), Index(level.scene(), *guards[1]));
  EXPECT_TRUE(oldPresident.destroyPending());
  EXPECT_LT(Distance(car.transform().position(), {1, 0, 3}), 1e-4f);
  EXPECT_NEAR(car.transform().eulerAngles().y, 20.0f, 1e-3f);
  // Row 0 of the president's table sets the health, and the width is again 100 + 2 x 1 = 102.
  EXPECT_EQ(fresh->maxCrash, 6);
  EXPECT_EQ(fresh->healthBarWidth, 102);
  // The camera rig has to be moved to the new car, because its old target is about to be
  // destroyed.
  EXPECT_EQ(level.rig->target.get(), &car);
  // The old slot root no longer answers the slot lookup; the clone's does.
  EXPECT_EQ(level.slotRoot->tag(), "Untagged");
  GameObject* slots = level.scene().FindWithTag("GuardPositions");
  ASSERT_NE(slots, nullptr);
  EXPECT_EQ(slots->transform().parent(), &car.transform());

  level.Step();
  EXPECT_EQ(level.scene().Find("President"), nullptr);
  // The guards' old slots went with the old car. The convoy guard's clone, starting in this
  // frame, claimed a slot of the new one (the replaced guards, gone in this frame too, never
  // started to claim any); the parked guard's waits for its recruitment.
  for (GameObject* g : guards) {
    const Guard& guard = *g->GetComponent<Guard>();
    const GuardPos* slot = guard.guardPosPoint.get();
    if (!guard.canFollow) {
      EXPECT_EQ(slot, nullptr);
      continue;
    }
    ASSERT_NE(slot, nullptr);
    // Two steps up from the slot: first the slot root, then the car that carries it.
    EXPECT_EQ(slot->transform().parent()->parent(), &car.transform());
  }
}

TEST(UpgradePurchase, StoredLevelsOutsideTheTables) {
  {
    // Beyond the table: the last row applies and the panel shows the upgrade maxed.
    ConvoyLevel beyond(Wallet(500, {{"Up_SpeedLevel", 5}, {"Up_GuardLevel", 9}}));
    beyond.StartLevel();
    EXPECT_EQ(beyond.hub->convoySpeed, 9.5f);
    // The health is held at the last row, while the width below goes on growing with the stored
    // level: 100 + 2 x 9 = 118.
    EXPECT_EQ(beyond.hub->guardMaxCrash, 11);
    EXPECT_EQ(beyond.hub->guardHeathBarWidth, 118);  // from the stored level, as always
    EXPECT_EQ(beyond.scene().FindAllWithTag("Guard")[0]->name(), "GuardL2");
    EXPECT_EQ(beyond.speed.value->text, "Max Speed");
    EXPECT_FALSE(beyond.speed.button->interactable);
    beyond.upgrades->Upgrade(Upgrades::Speed);
    // A level beyond the table is left in the store as it is and not cut back to 2.
    EXPECT_EQ(beyond.store().GetInt("Up_SpeedLevel"), 5);
    EXPECT_EQ(beyond.store().GetFloat("Money"), 500.0f);
  }

  // Below zero (a damaged store): nothing bought, the next purchase is row 0.
  ConvoyLevel below(Wallet(500, {{"Up_SpeedLevel", -3}}));
  below.StartLevel();
  EXPECT_EQ(below.hub->convoySpeed, 10.0f);
  EXPECT_EQ(below.speed.value->text, "x2");
  below.upgrades->Upgrade(Upgrades::Speed);
  // The purchase counts from zero and not from the stored -3, which would have given -2; row 0's
  // price makes the wallet 500 - 50 = 450.
  EXPECT_EQ(below.store().GetInt("Up_SpeedLevel"), 1);
  EXPECT_EQ(below.store().GetFloat("Money"), 450.0f);
}

TEST(UpgradePurchase, EmptyTableIsMaxedFromTheStart) {
  auto asset = MakeUpgrades();
  // Stored level 1 would normally apply row 0, but the table has no rows, so there is nothing to
  // apply and nothing to sell.
  asset->speedLevels.clear();
  ConvoyLevel level(Wallet(500, {{"Up_SpeedLevel", 1}}), asset);
  level.StartLevel();
  EXPECT_EQ(level.hub->convoySpeed, 10.0f);
  EXPECT_FALSE(level.speed.button->interactable);
  EXPECT_EQ(level.speed.value->text, "Max Speed");
  // With no row to read a price from, the label keeps its initial text.
  EXPECT_EQ(level.speed.price->text, "authored price");
  level.upgrades->Upgrade(Upgrades::Speed);
  // The refused purchase neither raises the stored level nor resets it to fit the empty table.
  EXPECT_EQ(level.store().GetInt("Up_SpeedLevel"), 1);
}

}  // namespace
}  // namespace motorcade::testing
