// Reading the upgrade asset file and the hub's field that names it.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "economy/upgrade_manager.h"

namespace motorcade::testing {
namespace {

// The loader's side: templates and assets by name, refusals as exceptions.
class AssetReader : public FieldReader {
 public:
  // Every refusal in this reader ends in a std::runtime_error, the one type that
  // RefusesMalformedTables accepts. Because the call does not return, the code after it may rely
  // on the check that led to it.
  [[noreturn]] void Fail(const std::string& expected) override {
    throw std::runtime_error("expected " + expected);
  }
  // The hooks do nothing because the tests check only that reading fails, not which row the
  // failure came from.
  void EnterIndex(std::size_t) override {}
  void LeaveIndex() override {}
  GameObject* ResolveObject(const nlohmann::json&) override {
    Fail("no object reference");
    return nullptr;
  }
  Component* ResolveComponent(const nlohmann::json&, std::type_index, const std::string&) override {
    Fail("no component reference");
    return nullptr;
  }
  // Hands back the registered pointer itself, so a test can compare it with the one stored in a
  // row. A name that is not registered ends in Fail before the iterator is dereferenced.
  TemplateRef ResolveTemplate(const nlohmann::json& ref) override {
    auto it = templates.find(ref.get<std::string>());
    if (it == templates.end()) Fail("a template file");
    return it->second;
  }
  // The result has lost its static type, so the type is checked before the pointer is handed out:
  // a caller that casts it back must get what it asked for.
  std::shared_ptr<const void> ResolveAsset(const nlohmann::json& ref,
                                           std::type_index type) override {
    if (type != typeid(UpgradeManager) || ref != "upgrades.json") Fail("an upgrade asset");
    return asset;
  }

  std::map<std::string, TemplateRef> templates;
  std::shared_ptr<const void> asset;
};

// The build function throws a logic_error, which is not a runtime_error. Reading a table may
// therefore store the template, but a read that tried to build an object from it would fail the
// test.
TemplateRef Named(const std::string& name) {
  return std::make_shared<Template>(
      name, [](Scene&, Transform*) -> GameObject& { throw std::logic_error("not built here"); });
}

TEST(UpgradeAsset, ReadsTheFourTablesWithRowDefaults) {
  AssetReader reader;
  reader.templates = {{"templates/guard2.json", Named("guard2")},
                      {"templates/president2.json", Named("president2")}};
  const auto doc = nlohmann::json::parse(R"({
    "speedLevels": [{"val": 2, "money": 50}, {"val": 4.5}],
    "guardLevels": [{"level": "II", "health": 7, "guard": "templates/guard2.json", "money": 30},
                    {"level": "III"}],
    "presidentLevels": [{"level": 2, "health": 6, "president": "templates/president2.json",
                         "money": 40}]
  })");
  // The document has no "moneyLevels" and leaves members out of several rows, so one read covers
  // absent tables as well as absent members.
  const auto asset = UpgradeManager::Read(doc, reader);

  ASSERT_EQ(asset->speedLevels.size(), 2u);
  EXPECT_EQ(asset->speedLevels[0].val, 2.0f);
  EXPECT_EQ(asset->speedLevels[0].money, 50);
  EXPECT_EQ(asset->speedLevels[1].money, 1);  // the row's default price
  ASSERT_EQ(asset->guardLevels.size(), 2u);
  EXPECT_EQ(asset->guardLevels[0].guard, reader.templates["templates/guard2.json"]);
  // Row "III" gives only its level, so its health is the default 9 and its template stays null.
  EXPECT_EQ(asset->guardLevels[1].health, 9);
  EXPECT_EQ(asset->guardLevels[1].guard, nullptr);
  ASSERT_EQ(asset->presidentLevels.size(), 1u);
  EXPECT_EQ(asset->presidentLevels[0].president->name(), "president2");
  EXPECT_EQ(asset->presidentLevels[0].health, 6);
  EXPECT_TRUE(asset->moneyLevels.empty());
}

TEST(UpgradeAsset, RefusesMalformedTables) {
  const char* cases[] = {
      R"({"speedLevels": [{"val": 2, "price": 50}]})",  // misspelt member
      R"({"speedLevels": [3]})",                        // a row that is not an object
      R"({"moneyLevels": [{"money": "ten"}]})",         // a price that is not an integer
      R"({"guardLevels": [{"guard": "templates/missing.json"}]})",
      R"({"speed": []})",  // unknown table
      R"([])",
  };
  for (const char* text : cases) {
    AssetReader reader;
    // The literal is parsed inside the assertion too. A typing slip in it would raise nlohmann's
    // parse_error, which is not a runtime_error, so it could not pass for a refusal.
    EXPECT_THROW(UpgradeManager::Read(nlohmann::json::parse(text), reader), std::runtime_error)
        << text;
  }
}

TEST(UpgradeAsset, TheHubFieldHoldsTheSharedAssetMutable) {
  AssetReader reader;
  auto shared = std::make_shared<UpgradeManager>();
  // The conversion to a pointer to const void shares ownership with `shared`, so the comparison
  // below proves that the field refers to the same object and not to a copy.
  reader.asset = shared;
  std::shared_ptr<UpgradeManager> field;
  FieldCodec<std::shared_ptr<UpgradeManager>>::Read("upgrades.json", field, reader);
  EXPECT_EQ(field, shared);
  // A JSON null is a valid value here: it empties a field that was already set, without asking the
  // reader to fail.
  FieldCodec<std::shared_ptr<UpgradeManager>>::Read(nullptr, field, reader);
  EXPECT_EQ(field, nullptr);
}

}  // namespace
}  // namespace motorcade::testing
