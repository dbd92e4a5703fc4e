// Reading the upgrade asset and its rows from JSON.
#include <initializer_list>
#include <string>

#include "economy/upgrade_manager.h"
#include "engine/content/record_reader.h"

namespace motorcade {

// A member left out keeps its default: {"val": 2} gives money 1, so the row costs 1 and
// SetGameValues sets the convoy speed to 2 + 5 = 7.
void FieldCodec<Up_Speed>::Read(const nlohmann::json& v, Up_Speed& out, FieldReader& r) {
  RecordReader(v, r)
      .Field("val", out.val)
      .Field("money", out.money)
      .Done();
}
nlohmann::json FieldCodec<Up_Speed>::Write(const Up_Speed& row) {
  return {{"val", row.val}, {"money", row.money}};
}

// Here level is text, whereas the president row stores it as a number, so rows cannot be copied
// between the two tables unchanged.
void FieldCodec<Up_Guards>::Read(const nlohmann::json& v, Up_Guards& out, FieldReader& r) {
  RecordReader(v, r)
      .Field("level", out.level)
      .Field("health", out.health)
      .Field("guard", out.guard)
      .Field("money", out.money)
      .Done();
}
nlohmann::json FieldCodec<Up_Guards>::Write(const Up_Guards& row) {
  // The template goes through its own codec; the plain members convert to JSON directly.
  return {{"level", row.level},
          {"health", row.health},
          {"guard", FieldCodec<TemplateRef>::Write(row.guard)},
          {"money", row.money}};
}

// Health falls back to 0 here, not to 9 as for guards, and SetGameValues copies it unchanged into
// the car's maxCrash.
void FieldCodec<Up_President>::Read(const nlohmann::json& v, Up_President& out, FieldReader& r) {
  RecordReader(v, r)
      .Field("level", out.level)
      .Field("health", out.health)
      .Field("president", out.president)
      .Field("money", out.money)
      .Done();
}
nlohmann::json FieldCodec<Up_President>::Write(const Up_President& row) {
  return {{"level", row.level},
          {"health", row.health},
          {"president", FieldCodec<TemplateRef>::Write(row.president)},
          {"money", row.money}};
}

void FieldCodec<Up_Money>::Read(const nlohmann::json& v, Up_Money& out, FieldReader& r) {
  RecordReader(v, r)
      .Field("val", out.val)
      .Field("money", out.money)
      .Done();
}
nlohmann::json FieldCodec<Up_Money>::Write(const Up_Money& row) {
  return {{"val", row.val}, {"money", row.money}};
}

// The registry's pointer is cast without a run-time check, so the typeid passed to ResolveAsset
// has to name the same class as the cast.
void FieldCodec<std::shared_ptr<UpgradeManager>>::Read(const nlohmann::json& v,
                                                       std::shared_ptr<UpgradeManager>& out,
                                                       FieldReader& r) {
  if (v.is_null()) {
    out = nullptr;
    return;
  }
  // The asset loader creates the object mutable (UpgradeManager::Read); only the registry's
  // interface hands it over as const.
  out = std::const_pointer_cast<UpgradeManager>(
      std::static_pointer_cast<const UpgradeManager>(r.ResolveAsset(v, typeid(UpgradeManager))));
}

std::shared_ptr<UpgradeManager> UpgradeManager::Read(const nlohmann::json& doc,
                                                     FieldReader& reader) {
  auto asset = std::make_shared<UpgradeManager>();
  // Row order in the file is the order of purchase: the store keeps only a count per table, so
  // moving or inserting rows changes what players already own.
  RecordReader(doc, reader)
      .Field("speedLevels", asset->speedLevels)
      .Field("guardLevels", asset->guardLevels)
      .Field("presidentLevels", asset->presidentLevels)
      .Field("moneyLevels", asset->moneyLevels)
      .Done();
  return asset;
}

}  // namespace motorcade
