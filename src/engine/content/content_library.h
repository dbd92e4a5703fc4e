#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/content/asset_registry.h"
#include "engine/content/blueprint.h"
#include "engine/content/content_folder.h"
#include "engine/core/component_registry.h"
#include "engine/scene/layer_matrix.h"
#include "engine/scene/template.h"

namespace motorcade {

class Component;
class SceneList;

// The loader of one content folder: scenes, templates and assets, each validated whole before
// anything is built from it. Every Load call either returns a complete result or throws
// ContentError and leaves the library as it was. Templates and assets are loaded once and
// shared; the scenes and templates built from the library need it alive (LoadBuildList keeps it).
class ContentLibrary {
 public:
  static constexpr const char* kBuildList = "build.json";
  static constexpr const char* kTemplateFolder = "templates";
  static constexpr const char* kPhysicsFile = "physics.json";

  explicit ContentLibrary(std::filesystem::path root,
                          const ComponentRegistry& components = ComponentRegistry::Global(),
                          const AssetRegistry& assets = AssetRegistry::Global());
  ~ContentLibrary();
  ContentLibrary(const ContentLibrary&) = delete;
  ContentLibrary& operator=(const ContentLibrary&) = delete;

  [[nodiscard]] const ContentFolder& folder() const { return folder_; }
  [[nodiscard]] const ComponentRegistry& components() const { return components_; }
  [[nodiscard]] const AssetRegistry& assets() const { return assets_; }

  // A scene file: {"objects": [...]}.
  std::shared_ptr<const Blueprint> LoadScene(const std::string& file);
  // The same from text already read (tests, the fuzzer); `file` names it in messages.
  std::shared_ptr<const Blueprint> LoadSceneText(const std::string& file, const std::string& text);
  // A template file (one object tree), as the engine template that Scene::Instantiate clones.
  TemplateRef LoadTemplate(const std::string& file);
  [[nodiscard]] std::shared_ptr<const Blueprint> TemplateBlueprint(const std::string& file);
  // An asset file read by the kind registered for T.
  template <class T>
  std::shared_ptr<const T> LoadAsset(const std::string& file) {
    return std::static_pointer_cast<const T>(LoadAsset(file, typeid(T)));
  }
  std::shared_ptr<const void> LoadAsset(const std::string& file, std::type_index type);

  // The scene files of build.json, in build order, checked to be a list of distinct existing
  // files (the scenes themselves are not loaded).
  [[nodiscard]] std::vector<std::string> ReadBuildList() const;
  // The layer matrix of physics.json, {"ignoredLayerPairs": [[a, b], ...]} with layers 0 to 31:
  // every listed pair stops meeting. Without the file every layer meets every other.
  [[nodiscard]] LayerMatrix ReadLayers() const;
  // Every template file of the folder (templates/**.json).
  [[nodiscard]] std::vector<std::string> TemplateFiles() const;

  // For the validation of a file that is being loaded: each refuses through `from`.
  std::shared_ptr<const Blueprint> InstanceBlueprint(const std::string& name, FieldReader& from);
  TemplateRef ReferTemplate(const std::string& name, FieldReader& from);
  std::shared_ptr<const void> ReferAsset(const std::string& name, std::type_index type,
                                         FieldReader& from);
  // Every asset of kind T loaded so far, by file.
  template <class T>
  [[nodiscard]] std::vector<std::pair<std::string, std::shared_ptr<const T>>> LoadedAssets() const {
    std::vector<std::pair<std::string, std::shared_ptr<const T>>> found;
    for (const auto& [file, entry] : assetCache_) {
      if (entry.type == typeid(T) && entry.asset)
        found.emplace_back(file, std::static_pointer_cast<const T>(entry.asset));
    }
    return found;
  }
  // A detached instance of `type` on which reference targets are type-checked.
  const Component& Prototype(const ComponentType& type);

 private:
  struct TemplateSlot;
  struct TemplateEntry {
    std::shared_ptr<TemplateSlot> slot;  // the blueprint, once validated
    TemplateRef ref;
    bool ready = false;
  };
  struct AssetEntry {
    std::type_index type = typeid(void);
    std::shared_ptr<const void> asset;
  };
  class Transaction;

  // Validates the template `name` once; `from` is the field naming it, which refuses a chain of
  // templates nested deeper than kMaxTemplateNesting files.
  TemplateEntry& Template(const std::string& name, FieldReader* from = nullptr);
  // The asset kind other than `besides` that reads `file` without a problem, if any.
  const AssetRegistry::Kind* KindThatReads(const std::string& file, std::type_index besides);
  static constexpr std::size_t kMaxTemplateNesting = 32;
  std::shared_ptr<const Blueprint> ParseScene(const std::string& file, const nlohmann::json& doc);

  ContentFolder folder_;
  const ComponentRegistry& components_;
  const AssetRegistry& assets_;
  std::map<std::string, TemplateEntry> templates_;
  std::map<std::string, AssetEntry> assetCache_;
  std::vector<std::string> loading_;  // templates being validated, outermost first
  std::map<const ComponentType*, std::unique_ptr<Component>> prototypes_;
  // Cache entries added by the current outermost Load call, dropped if it is refused.
  int depth_ = 0;
  std::vector<std::string> newTemplates_;
  std::vector<std::string> newAssets_;
};

// Fills `scenes` from the folder's build list: every scene is validated first, then the list is
// replaced; on a refusal `scenes` is left as it was. Scene names are the file names without
// folder and extension.
void LoadBuildList(const std::shared_ptr<ContentLibrary>& library, SceneList& scenes);

}  // namespace motorcade
