/*
 * Turns the files of one content folder into validated blueprints, templates and assets, caching
 * the last two by normalised file name. Loading is re-entrant: while one file is validated, its
 * fields can come back through InstanceBlueprint, ReferTemplate or ReferAsset and load more files.
 * A Transaction around each load counts the nesting, and the outermost one decides whether the new
 * cache entries stay. Entries are cached before they are complete, which is how self-references
 * and cycles are recognised. The build list and the layer file bypass the caches and are read anew
 * on each call.
 */
#include "engine/content/content_library.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "engine/content/blueprint_parser.h"
#include "engine/content/content_error.h"
#include "engine/content/field_validator.h"
#include "engine/core/scene_list.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace motorcade {

// Owned by the library; the engine Template only watches it, so templates that name each other
// (or themselves) in fields form no ownership cycle.
struct ContentLibrary::TemplateSlot {
  // Null until the template has been validated, so the callbacks in Template() test it as well as
  // the slot.
  std::shared_ptr<const Blueprint> blueprint;
};

// Marks the outermost Load call: when it is refused, the cache entries it added go, so a
// half-validated template never stays behind.
class ContentLibrary::Transaction {
 public:
  explicit Transaction(ContentLibrary& library) : library_(library) { ++library_.depth_; }
  ~Transaction() {
    // An inner load leaves everything to the outermost one, even after its own Commit: if a scene
    // pulls in a template and is refused later, that template is dropped too.
    if (--library_.depth_ > 0) return;
    if (!committed_) {
      for (const auto& name : library_.newTemplates_) library_.templates_.erase(name);
      for (const auto& name : library_.newAssets_) library_.assetCache_.erase(name);
      // A refusal leaves Template() by exception and skips its pop_back, so the names still on the
      // stack are removed here.
      library_.loading_.clear();
    }
    library_.newTemplates_.clear();
    library_.newAssets_.clear();
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit() { committed_ = true; }

 private:
  ContentLibrary& library_;
  bool committed_ = false;
};

ContentLibrary::ContentLibrary(std::filesystem::path root, const ComponentRegistry& components,
                               const AssetRegistry& assets)
    : folder_(std::move(root)), components_(components), assets_(assets) {}

ContentLibrary::~ContentLibrary() = default;

std::shared_ptr<const Blueprint> ContentLibrary::LoadScene(const std::string& file) {
  const std::string name = ContentFolder::Normalise(file);
  if (name.empty())
    throw ContentError(file, "", "expected a file name relative to the content folder");
  // The file is read before ParseScene opens its Transaction, as reading alone adds nothing to the
  // caches. Scenes themselves are not cached, so each call parses the file again.
  return ParseScene(name, folder_.Read(name));
}

std::shared_ptr<const Blueprint> ContentLibrary::LoadSceneText(const std::string& file,
                                                               const std::string& text) {
  return ParseScene(file, ContentFolder::Parse(file, text));
}

std::shared_ptr<const Blueprint> ContentLibrary::ParseScene(const std::string& file,
                                                            const nlohmann::json& doc) {
  // Parsing a scene can load templates and assets. If it throws, Commit is not reached and the
  // destructor removes them.
  Transaction transaction(*this);
  auto blueprint = BlueprintParser(*this, file).ParseScene(doc);
  transaction.Commit();
  return blueprint;
}

ContentLibrary::TemplateEntry& ContentLibrary::Template(const std::string& name,
                                                        FieldReader* from) {
  // The entry found may still be under validation, with a ref but no blueprint. InstanceBlueprint
  // tests ready before it calls here for that reason.
  if (auto it = templates_.find(name); it != templates_.end()) return it->second;
  // Each template validates the ones it names before itself, so a chain of templates through
  // files is a chain of calls: bounded here, or thousands of files deep would overflow the stack.
  if (from != nullptr && loading_.size() >= kMaxTemplateNesting) {
    from->Fail("a template nested at most " + std::to_string(kMaxTemplateNesting) +
               " files deep (" + loading_.front() + " -> ... -> " + loading_.back() + " -> " +
               name + " is deeper)");
  }
  // Registered before validation, so that the template may name itself in a field.
  TemplateEntry& entry = templates_[name];
  newTemplates_.push_back(name);
  entry.slot = std::make_shared<TemplateSlot>();
  std::weak_ptr<TemplateSlot> watched = entry.slot;
  entry.ref = std::make_shared<const motorcade::Template>(
      name,
      [watched, name](Scene& scene, Transform* parent) -> GameObject& {
        // Locking keeps the slot, and with it the blueprint, alive until Build returns. Once the
        // library is gone the lock fails and the use is reported as a logic error.
        const auto slot = watched.lock();
        if (!slot || !slot->blueprint)
          throw std::logic_error("template \"" + name + "\" used after its content was released");
        return *slot->blueprint->Build(scene, parent).front();
      },
      [watched](std::type_index type) {
        const auto slot = watched.lock();
        if (!slot || !slot->blueprint) return false;
        // Looks only at the root object's components, and for exactly this type: a component of a
        // derived type does not match. Before the blueprint is set the answer is false.
        for (const auto& c : slot->blueprint->nodes().front().components) {
          if (c.type->type == type) return true;
        }
        return false;
      });
  loading_.push_back(name);
  const nlohmann::json doc = folder_.Read(name);
  // This call can re-enter Template() for other files. The name pushed above must already be on
  // loading_ then, since both the depth limit and the cycle message read it.
  entry.slot->blueprint = BlueprintParser(*this, name).ParseTemplate(doc);
  loading_.pop_back();
  entry.ready = true;
  return entry;
}

TemplateRef ContentLibrary::LoadTemplate(const std::string& file) {
  const std::string name = ContentFolder::Normalise(file);
  if (name.empty())
    throw ContentError(file, "", "expected a file name relative to the content folder");
  Transaction transaction(*this);
  TemplateEntry& entry = Template(name);
  transaction.Commit();
  return entry.ref;
}

std::shared_ptr<const Blueprint> ContentLibrary::TemplateBlueprint(const std::string& file) {
  LoadTemplate(file);
  // LoadTemplate has thrown if the file was refused, so the entry exists here. The name is
  // normalised again because the cache is keyed by that spelling.
  return templates_.at(ContentFolder::Normalise(file)).slot->blueprint;
}

std::shared_ptr<const Blueprint> ContentLibrary::InstanceBlueprint(const std::string& name,
                                                                   FieldReader& from) {
  const std::string normal = ContentFolder::Normalise(name);
  if (normal.empty() || !folder_.Exists(normal))
    from.Fail("the name of a template file under the content folder (\"" + name + "\" is not one)");
  // An instance needs the finished blueprint, so an entry that is not ready means a cycle. With
  // loading_ holding a, b, c and c instancing b, the message shows "b -> c -> b", leaving out a,
  // which only leads to the cycle.
  if (auto it = templates_.find(normal); it != templates_.end() && !it->second.ready) {
    std::string chain;
    auto first = std::find(loading_.begin(), loading_.end(), normal);
    for (auto it2 = first; it2 != loading_.end(); ++it2) chain += *it2 + " -> ";
    from.Fail("a template that does not contain itself (template cycle: " + chain + normal + ")");
  }
  Transaction transaction(*this);
  auto blueprint = Template(normal, &from).slot->blueprint;
  transaction.Commit();
  return blueprint;
}

TemplateRef ContentLibrary::ReferTemplate(const std::string& name, FieldReader& from) {
  const std::string normal = ContentFolder::Normalise(name);
  if (normal.empty() || !folder_.Exists(normal))
    from.Fail("the name of a template file under the content folder (\"" + name + "\" is not one)");
  // A template still being validated is fine here: the reference is only followed at run time.
  if (auto it = templates_.find(normal); it != templates_.end()) return it->second.ref;
  Transaction transaction(*this);
  TemplateRef ref = Template(normal, &from).ref;
  transaction.Commit();
  return ref;
}

std::shared_ptr<const void> ContentLibrary::LoadAsset(const std::string& file,
                                                      std::type_index type) {
  // Stands in for the naming field when an asset is requested directly. ReferAsset uses its `from`
  // only to Fail, so the other overrides are stubs; the asset's own fields go through the
  // FieldValidator made there.
  struct TopLevel final : FieldReader {
    std::string file;
    [[noreturn]] void Fail(const std::string& expected) override {
      throw ContentError(file, "", "expected " + expected);
    }
    void EnterIndex(std::size_t) override {}
    void LeaveIndex() override {}
    GameObject* ResolveObject(const nlohmann::json&) override { return nullptr; }
    Component* ResolveComponent(const nlohmann::json&, std::type_index,
                                const std::string&) override {
      return nullptr;
    }
    TemplateRef ResolveTemplate(const nlohmann::json&) override { return nullptr; }
    std::shared_ptr<const void> ResolveAsset(const nlohmann::json&, std::type_index) override {
      return nullptr;
    }
  } from;
  from.file = file;
  return ReferAsset(file, type, from);
}

std::shared_ptr<const void> ContentLibrary::ReferAsset(const std::string& name,
                                                       std::type_index type, FieldReader& from) {
  const AssetRegistry::Kind* kind = assets_.Find(type);
  // Relies on Fail not returning, as kind is dereferenced from here on.
  if (kind == nullptr) from.Fail("a field of a registered asset kind (this type has none)");
  const std::string normal = ContentFolder::Normalise(name);
  if (normal.empty() || !folder_.Exists(normal))
    from.Fail("the name of a " + kind->name + " asset file under the content folder (\"" + name +
              "\" is not one)");
  if (auto it = assetCache_.find(normal); it != assetCache_.end()) {
    // The cache has one entry per file, so a file belongs to the first kind that loaded it.
    // Without this test the untyped pointer would be cast to the wrong type by the LoadAsset
    // template.
    if (it->second.type != type) {
      const AssetRegistry::Kind* other = assets_.Find(it->second.type);
      from.Fail("a " + kind->name + " asset (\"" + normal + "\" is already loaded as " +
                (other ? other->name : "another kind") + ")");
    }
    // A null asset marks a load still in progress, so the file has reached itself through its own
    // references.
    if (!it->second.asset) from.Fail("an asset that does not contain itself");
    return it->second.asset;
  }
  Transaction transaction(*this);
  // The placeholder goes in before the file is read, so that a reference back to this file meets
  // the null test above instead of recursing without end.
  assetCache_[normal] = {type, nullptr};
  newAssets_.push_back(normal);
  std::shared_ptr<const void> asset;
  try {
    const nlohmann::json doc = folder_.Read(normal);
    FieldValidator reader(*this, nullptr, normal, nlohmann::json::json_pointer());
    asset = kind->load(doc, reader);
    // Thrown inside the try on purpose: a loader that returns null gets the same search for
    // another kind as one that throws.
    if (!asset) reader.Fail("a " + kind->name + " asset");
  } catch (const ContentError&) {
    // A good asset of another kind (a clip where the upgrade tables belong) is the fault of
    // the field that named it; otherwise the asset file itself is broken and is named.
    if (const AssetRegistry::Kind* other = KindThatReads(normal, type)) {
      from.Fail("a " + kind->name + " asset (\"" + normal + "\" is " + other->name + ")");
    }
    throw;
  }
  // Replaces the placeholder before Commit; from here on, other fields naming this file share the
  // same object.
  assetCache_[normal].asset = asset;
  transaction.Commit();
  return asset;
}

const AssetRegistry::Kind* ContentLibrary::KindThatReads(const std::string& file,
                                                          std::type_index besides) {
  // Tries the other kinds in the registry's order, reading the file afresh for each, and returns
  // the first that yields an asset. The asset itself is discarded, since only the kind's name is
  // wanted for the message. A ContentError just means "not this kind". The caller's Transaction is
  // still open, so cache entries added by a trial are recorded in it.
  for (const auto& [type, kind] : assets_.kinds()) {
    if (type == besides) continue;
    try {
      FieldValidator reader(*this, nullptr, file, nlohmann::json::json_pointer());
      if (kind.load(folder_.Read(file), reader)) return &kind;
    } catch (const ContentError&) {
    }
  }
  return nullptr;
}

const Component& ContentLibrary::Prototype(const ComponentType& type) {
  // Keyed by the address of the ComponentType, so that object must stay in place while the library
  // lives. The instance is created on first use and kept, and the returned reference is good until
  // the library is destroyed.
  auto& prototype = prototypes_[&type];
  if (!prototype) prototype = type.create();
  return *prototype;
}

LayerMatrix ContentLibrary::ReadLayers() const {
  LayerMatrix layers;
  if (!folder_.Exists(kPhysicsFile)) return layers;
  const nlohmann::json doc = folder_.Read(kPhysicsFile);
  using Pointer = nlohmann::json::json_pointer;
  constexpr const char* kKey = "ignoredLayerPairs";
  if (!doc.is_object())
    throw ContentError(kPhysicsFile, "", "expected {\"ignoredLayerPairs\": [[a, b], ...]}");
  // Unknown keys are refused so that a misspelt key is reported instead of leaving the matrix
  // silently unchanged. An empty object passes and gives the default matrix.
  for (const auto& [key, value] : doc.items()) {
    if (key != kKey)
      throw ContentError(kPhysicsFile, (Pointer() / key).to_string(),
                         "unknown key \"" + key + "\"; expected only \"ignoredLayerPairs\"");
  }
  if (!doc.contains(kKey)) return layers;
  const auto& pairs = doc[kKey];
  const Pointer at = Pointer() / kKey;
  if (!pairs.is_array())
    throw ContentError(kPhysicsFile, at.to_string(), "expected an array of layer pairs [a, b]");
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const auto& pair = pairs[i];
    if (!pair.is_array() || pair.size() != 2)
      throw ContentError(kPhysicsFile, (at / i).to_string(), "expected a layer pair [a, b]");
    // Both numbers are checked before SetMeets converts them to int. The pointer names the exact
    // one: a bad second number in the second pair is reported at /ignoredLayerPairs/1/1.
    for (std::size_t k = 0; k < 2; ++k) {
      if (!IsPhysicsLayer(pair[k]))
        throw ContentError(kPhysicsFile, (at / i / k).to_string(), PhysicsLayerExpected());
    }
    layers.SetMeets(pair[0].get<int>(), pair[1].get<int>(), false);
  }
  return layers;
}

std::vector<std::string> ContentLibrary::ReadBuildList() const {
  const nlohmann::json doc = folder_.Read(kBuildList);
  using Pointer = nlohmann::json::json_pointer;
  if (!doc.is_object() || !doc.contains("scenes"))
    throw ContentError(kBuildList, "",
                       "expected a build list {\"scenes\": [\"scenes/<name>.json\", ...]}");
  for (const auto& [key, value] : doc.items()) {
    if (key != "scenes")
      throw ContentError(kBuildList, (Pointer() / key).to_string(),
                         "unknown key \"" + key + "\"; expected only \"scenes\"");
  }
  const auto& list = doc["scenes"];
  if (!list.is_array() || list.empty())
    throw ContentError(kBuildList, "/scenes",
                       "expected a non-empty array of scene files in build order");
  std::vector<std::string> names;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string at = (Pointer("/scenes") / i).to_string();
    if (!list[i].is_string())
      throw ContentError(kBuildList, at, "expected the name of a scene file (a string)");
    // Normalising comes before the duplicate test, so "scenes/./A.json" and "scenes/A.json" count
    // as the same scene.
    const std::string name = ContentFolder::Normalise(list[i].get<std::string>());
    if (name.empty() || !folder_.Exists(name))
      throw ContentError(kBuildList, at,
                         "expected the name of a scene file under the content folder (\"" +
                             list[i].get<std::string>() + "\" is not one)");
    if (std::find(names.begin(), names.end(), name) != names.end())
      throw ContentError(kBuildList, at,
                         "expected each scene once (\"" + name + "\" is listed twice)");
    names.push_back(name);
  }
  return names;
}

std::vector<std::string> ContentLibrary::TemplateFiles() const {
  return folder_.ListJson(kTemplateFolder);
}

void LoadBuildList(const std::shared_ptr<ContentLibrary>& library, SceneList& scenes) {
  // Everything that can be refused happens in this first loop. An exception from it leaves before
  // Clear, with the caller's list untouched.
  std::vector<std::pair<std::string, std::shared_ptr<const Blueprint>>> loaded;
  for (const auto& file : library->ReadBuildList()) {
    // The stem drops folder and extension: "scenes/Level1.json" becomes "Level1".
    loaded.emplace_back(std::filesystem::path(file).stem().string(), library->LoadScene(file));
  }
  scenes.Clear();
  for (auto& entry : loaded) {
    std::shared_ptr<const Blueprint> blueprint = entry.second;
    // The closure holds the library as well as the blueprint, because templates only watch slots
    // that the library owns. With the blueprint alone, instantiating one after the library had
    // gone would throw.
    scenes.Add(entry.first, [library, blueprint](Scene& scene) { blueprint->Build(scene); });
  }
}

}  // namespace motorcade
