// The upgrade panel: labels, affordability, maxed buttons, taps and hiding.
#include <gtest/gtest.h>

#include "economy/convoy_level.h"
#include "support/float_cases.h"

namespace motorcade::testing {
namespace {

// Each test builds a ConvoyLevel, fills the upgrade panel and then reads the buttons' labels,
// colours, enabled flags or active state. Money and bought levels reach the level through a
// function that writes to its store before the panel is filled. Taps go through onClick.Invoke, so
// the stored level, the wallet and the refreshed labels are tested as one path. A stored level is
// also the index of the row on sale: level 0 shows row 0, and level 2 is past the end of these
// tables. Wallet captures the amount by value, so its function outlives the call.
std::function<void(KeyValueStore&)> Wallet(float money) {
  return [money](KeyValueStore& store) { store.SetFloat("Money", money); };
}

TEST(UpgradePanel, FreshInstallShowsRowZeroOfEveryTable) {
  ConvoyLevel level;
  level.StartLevel();
  struct Row {
    // A pointer to member lets the table name a button without a level; level.*r.button finds it
    // in this test's own level.
    ConvoyLevel::Button4 ConvoyLevel::*button;
    const char* value;
    const char* price;
  };
  // Speed is written "x2" but money "x 2": the space is part of the expected text.
  for (const Row& r :
       {Row{&ConvoyLevel::speed, "x2", "50"}, Row{&ConvoyLevel::guardButton, "Level A", "30"},
        Row{&ConvoyLevel::presidentButton, "Level 1", "40"},
        Row{&ConvoyLevel::money, "x 2", "20"}}) {
    const ConvoyLevel::Button4& b = level.*r.button;
    SCOPED_TRACE(b.image->gameObject().name());
    EXPECT_EQ(b.value->text, r.value);
    EXPECT_EQ(b.price->text, r.price);
    EXPECT_FALSE(b.button->interactable);  // the wallet holds 0
  }
  EXPECT_EQ(level.hud->moneyCount->text, "0");
}

// The money label and the panel's values write each float as the plain decimal it is.
TEST(UpgradePanel, LabelAndValuesWriteFloatsAsPlainDecimals) {
  for (const FloatCase& c : kFloatCases) {
    SCOPED_TRACE(c.plain);
    // A new asset for each case keeps one case's values out of the next; it is edited before the
    // level is built on it.
    auto asset = MakeUpgrades();
    asset->speedLevels[0].val = c.value;
    asset->moneyLevels[0].val = c.value;
    ConvoyLevel level(Wallet(c.value), asset);
    level.StartLevel();
    EXPECT_EQ(level.hud->moneyCount->text, c.plain);
    EXPECT_EQ(level.speed.value->text, std::string("x") + c.plain);
    EXPECT_EQ(level.money.value->text, std::string("x ") + c.plain);
  }
}

TEST(UpgradePanel, AButtonStaysEnabledAtExactlyItsPriceAndItsPriceReadsWhiteOrRed) {
  // 30 is exactly the price of the guards, so this fails if the comparison turns from "at least"
  // into "more than".
  ConvoyLevel level(Wallet(30));
  level.StartLevel();
  EXPECT_TRUE(level.guardButton.button->interactable);       // price 30
  EXPECT_TRUE(level.money.button->interactable);             // price 20
  EXPECT_FALSE(level.presidentButton.button->interactable);  // price 40
  EXPECT_FALSE(level.speed.button->interactable);            // price 50
  for (const auto* b : {&level.speed, &level.guardButton, &level.presidentButton, &level.money}) {
    SCOPED_TRACE(b->image->gameObject().name());
    const Color c = b->price->color;
    if (b->button->interactable) {
      EXPECT_TRUE(c.r == 1 && c.g == 1 && c.b == 1 && c.a == 1) << "affordable: white";
    } else {
      EXPECT_TRUE(c.r > 0.9f && c.g < 0.5f && c.b < 0.5f && c.a == 1) << "short: red";
    }
  }
}

TEST(UpgradePanel, MaxedButtonsReadMaxAndKeepTheirPriceLabel) {
  // With 1000 in the wallet, it is the stored level 2 and not a lack of money that disables the
  // buttons.
  ConvoyLevel level([](KeyValueStore& store) {
    store.SetFloat("Money", 1000);
    for (const char* key : {"Up_SpeedLevel", "Up_GuardLevel", "Up_PresidentLevel", "Up_MoneyLevel"})
      store.SetInt(key, 2);
  });
  level.StartLevel();
  EXPECT_EQ(level.speed.value->text, "Max Speed");
  for (const auto* b : {&level.speed, &level.guardButton, &level.presidentButton, &level.money}) {
    SCOPED_TRACE(b->image->gameObject().name());
    if (b != &level.speed) {
      EXPECT_EQ(b->value->text, "Max Level");
    }
    // The level is past the last row from the first fill, so no row's price has ever replaced the
    // label's initial text.
    EXPECT_EQ(b->price->text, "authored price");
    EXPECT_FALSE(b->button->interactable);
  }
}

TEST(UpgradePanel, PurchasesOnlyEverDisableButtons) {
  ConvoyLevel level(Wallet(80));
  level.StartLevel();
  EXPECT_TRUE(level.speed.button->interactable);

  level.speed.button->onClick.Invoke();  // 50: wallet 30
  EXPECT_EQ(level.store().GetInt("Up_SpeedLevel"), 1);
  EXPECT_FALSE(level.speed.button->interactable);  // row 1 costs 80
  EXPECT_TRUE(level.guardButton.button->interactable);
  EXPECT_FALSE(level.presidentButton.button->interactable);

  level.money.button->onClick.Invoke();  // 20: wallet 10
  EXPECT_EQ(level.store().GetFloat("Money"), 10.0f);
  EXPECT_FALSE(level.guardButton.button->interactable);
  EXPECT_EQ(level.money.value->text, "x 3.5");
  EXPECT_EQ(level.hud->moneyCount->text, "10");
}

TEST(UpgradePanel, OneTapBuysOneLevelHoweverOftenThePanelWasFilled) {
  ConvoyLevel level(Wallet(1000));
  // If each fill added a listener, a single tap would buy several levels.
  for (int i = 0; i < 4; ++i) level.upgrades->SetUIValues();
  level.upgrades->SetGameValues(false);
  EXPECT_EQ(level.guardButton.button->onClick.listenerCount(), 1u);

  level.guardButton.button->onClick.Invoke();
  EXPECT_EQ(level.store().GetInt("Up_GuardLevel"), 1);
  EXPECT_EQ(level.store().GetFloat("Money"), 970.0f);
  // The purchase refreshed the panel once more; the next tap still buys one level.
  level.guardButton.button->onClick.Invoke();
  // The second tap pays for row 1: 970 - 60 = 910.
  EXPECT_EQ(level.store().GetInt("Up_GuardLevel"), 2);
  EXPECT_EQ(level.store().GetFloat("Money"), 910.0f);
  // A tap on the guards' button must leave the other upgrades' levels alone.
  EXPECT_EQ(level.store().GetInt("Up_SpeedLevel"), 0);
}

TEST(UpgradePanel, HideUpgradeUIHidesTheFourButtons) {
  ConvoyLevel level(Wallet(1000));
  level.StartLevel();
  level.upgrades->HideUpgradeUI();
  for (const auto* b : {&level.speed, &level.guardButton, &level.presidentButton, &level.money})
    EXPECT_FALSE(b->image->gameObject().activeSelf()) << b->image->gameObject().name();
  // The money label's object is not part of the panel and must stay visible.
  EXPECT_TRUE(level.hud->gameObject().activeSelf());
}

}  // namespace
}  // namespace motorcade::testing
