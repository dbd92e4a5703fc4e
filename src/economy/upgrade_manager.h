#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/field_codec.h"
#include "engine/engine_types.h"
#include "engine/scene/template.h"

namespace motorcade {

enum class Upgrades : int32_t { Speed = 0, Guards = 1, President = 2, Money = 3, None = 4 };

template <>
struct EnumNames<Upgrades> {
  static constexpr const char* kNames[] = {"Speed", "Guards", "President", "Money", "None"};
  static constexpr const char* const* names = kNames;
  static constexpr int count = 5;
};

// Rows of the upgrade tables; row i is bought as level i + 1.
struct Up_Speed {
  float val = 0;      // the convoy speed becomes val + 5
  int32_t money = 1;  // price
};
struct Up_Guards {
  std::string level;   // shown on the panel
  int32_t health = 9;  // base crash limit of the guards
  TemplateRef guard;   // guard template
  int32_t money = 1;   // price
};
struct Up_President {
  int32_t level = 0;      // shown on the panel
  int32_t health = 0;     // the president's crash limit
  TemplateRef president;  // president template
  int32_t money = 1;      // price
};
struct Up_Money {
  float val = 0;      // money per pickup becomes val * 5
  int32_t money = 1;  // price
};

// The upgrade tables, the wallet and the purchase: one authored asset shared by every level.
// It applies the stored upgrade levels to the running level and fills the upgrade panel.
class UpgradeManager {
 public:
  std::vector<Up_Speed> speedLevels;
  std::vector<Up_Guards> guardLevels;
  std::vector<Up_President> presidentLevels;
  std::vector<Up_Money> moneyLevels;

  // Buys the next level of one upgrade.
  void Upgrade(Upgrades upgrades);
  // Applies every stored level to the running level.
  void SetGameValues(bool isGuardUpgrading);
  // Binds and refreshes the upgrade panel.
  void SetUIValues();
  // Hides the four upgrade buttons.
  void HideUpgradeUI();

 private:
  void SetNewGuards(int levelIndex, bool isUpgrading);
  void SetNewPresident(int levelIndex);

  float money = 0;  // the wallet as last read by SetUIValues
  Ref<Text> txtSpeedVal, txtSpeedMoney, txtGuardVal, txtGuardMoney;
  Ref<Text> txtPresidentVal, txtPresidentMoney, txtMoneyVal, txtMoneyMoney;
};

}  // namespace motorcade
