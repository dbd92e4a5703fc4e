#pragma once

#include <memory>
#include <nlohmann/json.hpp>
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
//
// The tables are authored; the wallet copy and the label bindings are run-time state that the
// panel rebinds at every level start. That is why levels hold the asset mutable, unlike the
// engine's read-only assets. The panel's buttons call back into the asset, so it must outlive
// the scenes that use it (the content library keeps it for the program's run).
class UpgradeManager {
 public:
  // Reads the asset file: {"speedLevels": [...], "guardLevels": [...], "presidentLevels": [...],
  // "moneyLevels": [...]}; a table left out is empty, an unknown member is refused.
  static std::shared_ptr<UpgradeManager> Read(const nlohmann::json& doc, FieldReader& reader);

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
  // What the next purchase of one upgrade would buy.
  struct Offer {
    const char* key = nullptr;  // its stored level's key; null for None
    int32_t level = 0;          // rows bought
    bool maxed = true;          // no row left to buy
    int32_t price = 0;          // of row `level`, when not maxed
  };
  [[nodiscard]] Offer NextOffer(Upgrades upgrade) const;
  void RefreshButton(const Ref<Image>& button, Upgrades upgrade);

  float money = 0;  // the wallet as last read by SetUIValues
  Ref<Text> txtSpeedVal, txtSpeedMoney, txtGuardVal, txtGuardMoney;
  Ref<Text> txtPresidentVal, txtPresidentMoney, txtMoneyVal, txtMoneyMoney;
};

// Rows are JSON objects with the row's field names; members left out keep the row's defaults.
// Templates are named by file ("templates/guard_level2.json").
template <>
struct FieldCodec<Up_Speed> {
  static std::string TypeName() { return "speed upgrade row"; }
  static void Read(const nlohmann::json& v, Up_Speed& out, FieldReader& r);
  static nlohmann::json Write(const Up_Speed& row);
};
template <>
struct FieldCodec<Up_Guards> {
  static std::string TypeName() { return "guard upgrade row"; }
  static void Read(const nlohmann::json& v, Up_Guards& out, FieldReader& r);
  static nlohmann::json Write(const Up_Guards& row);
};
template <>
struct FieldCodec<Up_President> {
  static std::string TypeName() { return "president upgrade row"; }
  static void Read(const nlohmann::json& v, Up_President& out, FieldReader& r);
  static nlohmann::json Write(const Up_President& row);
};
template <>
struct FieldCodec<Up_Money> {
  static std::string TypeName() { return "money upgrade row"; }
  static void Read(const nlohmann::json& v, Up_Money& out, FieldReader& r);
  static nlohmann::json Write(const Up_Money& row);
};

// The hub's field: the name of the upgrade asset file ("upgrades.json"), or null for none.
template <>
struct FieldCodec<std::shared_ptr<UpgradeManager>> {
  static std::string TypeName() { return "upgrade asset"; }
  static void Read(const nlohmann::json& v, std::shared_ptr<UpgradeManager>& out, FieldReader& r);
  static nlohmann::json Write(const std::shared_ptr<UpgradeManager>& v) {
    return v ? nlohmann::json("<asset>") : nlohmann::json(nullptr);
  }
};

}  // namespace motorcade
