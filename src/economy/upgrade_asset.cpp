// Reading the upgrade asset and its rows from JSON.
#include <initializer_list>
#include <string>

#include "economy/upgrade_manager.h"

namespace motorcade {
namespace {

// Reads the named members of a JSON object with their field codecs. Members left out keep the
// record's defaults; a member that is not named is refused, so a misspelt price is caught.
class MemberReader {
 public:
  MemberReader(const nlohmann::json& value, FieldReader& reader,
               std::initializer_list<const char*> known, const char* what)
      : value_(value), reader_(reader) {
    if (!value.is_object()) reader.Fail(std::string(what) + " (a JSON object)");
    for (const auto& [key, member] : value.items()) {
      bool found = false;
      for (const char* k : known) found = found || key == k;
      if (!found) {
        std::string expected = std::string(what) + " with only the members";
        for (const char* k : known) expected += std::string(" \"") + k + "\"";
        reader.Fail(expected + " (\"" + key + "\" is not one)");
      }
    }
  }

  template <class T>
  MemberReader& Field(const char* key, T& out) {
    if (auto it = value_.find(key); it != value_.end()) FieldCodec<T>::Read(*it, out, reader_);
    return *this;
  }

 private:
  const nlohmann::json& value_;
  FieldReader& reader_;
};

}  // namespace

void FieldCodec<Up_Speed>::Read(const nlohmann::json& v, Up_Speed& out, FieldReader& r) {
  MemberReader(v, r, {"val", "money"}, "a speed upgrade row")
      .Field("val", out.val)
      .Field("money", out.money);
}
nlohmann::json FieldCodec<Up_Speed>::Write(const Up_Speed& row) {
  return {{"val", row.val}, {"money", row.money}};
}

void FieldCodec<Up_Guards>::Read(const nlohmann::json& v, Up_Guards& out, FieldReader& r) {
  MemberReader(v, r, {"level", "health", "guard", "money"}, "a guard upgrade row")
      .Field("level", out.level)
      .Field("health", out.health)
      .Field("guard", out.guard)
      .Field("money", out.money);
}
nlohmann::json FieldCodec<Up_Guards>::Write(const Up_Guards& row) {
  return {{"level", row.level},
          {"health", row.health},
          {"guard", FieldCodec<TemplateRef>::Write(row.guard)},
          {"money", row.money}};
}

void FieldCodec<Up_President>::Read(const nlohmann::json& v, Up_President& out, FieldReader& r) {
  MemberReader(v, r, {"level", "health", "president", "money"}, "a president upgrade row")
      .Field("level", out.level)
      .Field("health", out.health)
      .Field("president", out.president)
      .Field("money", out.money);
}
nlohmann::json FieldCodec<Up_President>::Write(const Up_President& row) {
  return {{"level", row.level},
          {"health", row.health},
          {"president", FieldCodec<TemplateRef>::Write(row.president)},
          {"money", row.money}};
}

void FieldCodec<Up_Money>::Read(const nlohmann::json& v, Up_Money& out, FieldReader& r) {
  MemberReader(v, r, {"val", "money"}, "a money upgrade row")
      .Field("val", out.val)
      .Field("money", out.money);
}
nlohmann::json FieldCodec<Up_Money>::Write(const Up_Money& row) {
  return {{"val", row.val}, {"money", row.money}};
}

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
  MemberReader(doc, reader, {"speedLevels", "guardLevels", "presidentLevels", "moneyLevels"},
               "an upgrade asset")
      .Field("speedLevels", asset->speedLevels)
      .Field("guardLevels", asset->guardLevels)
      .Field("presidentLevels", asset->presidentLevels)
      .Field("moneyLevels", asset->moneyLevels);
  return asset;
}

}  // namespace motorcade
