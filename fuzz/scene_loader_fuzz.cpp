// Feeds arbitrary bytes to the scene loader as a scene file of a small content folder, and
// builds what it accepts. The loader must refuse bad input with a ContentError, never crash,
// leak or trip a sanitizer.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/asset_registry.h"
#include "engine/content/content_error.h"
#include "engine/content/content_library.h"
#include "engine/content/record_reader.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace motorcade {
namespace {

enum class Kind { A, B };
// Indexed by the numeric value of Kind, so the order must follow the enumerators and the count
// below must match.
constexpr const char* kKindNames[] = {"A", "B"};

}  // namespace

// A specialization has to be declared in a namespace enclosing its template, so the unnamed
// namespace closes before it and reopens after.
template <>
struct EnumNames<Kind> {
  static constexpr const char* const* names = kKindNames;
  static constexpr int count = 2;
};

namespace {

struct Clip {
  float length = 0;
};

// Members of many different types, so that one input can reach the reading code of each; a member
// missing from the Fixture's registration is out of reach.
struct Everything : Component {
  bool b = false;
  int32_t i = 0;
  float f = 0;
  std::string s;
  Vec3 v;
  Quat q;
  Color c;
  Kind k = Kind::A;
  std::vector<std::vector<float>> lists;
  std::vector<Ref<GameObject>> objects;
  Ref<Everything> other;
  TemplateRef tmpl;
  std::shared_ptr<const Clip> clip;
};

struct Fixture {
  Fixture() {
    components.Add<Everything>("Everything")
        .Field("b", &Everything::b)
        .Field("i", &Everything::i)
        .Field("f", &Everything::f)
        .Field("s", &Everything::s)
        .Field("v", &Everything::v)
        .Field("q", &Everything::q)
        .Field("c", &Everything::c)
        .Field("k", &Everything::k)
        .Field("lists", &Everything::lists)
        .Field("objects", &Everything::objects)
        .Field("other", &Everything::other)
        .Field("tmpl", &Everything::tmpl)
        .Field("clip", &Everything::clip);
    assets.Add<Clip>("Clip", [](const nlohmann::json& doc, FieldReader& r) {
      auto clip = std::make_shared<Clip>();
      RecordReader(doc, r).Field("length", clip->length).Done();
      return std::shared_ptr<const Clip>(clip);
    });
    // The name is fixed, so a later run finds the folder already there and overwrites both files.
    root = std::filesystem::temp_directory_path() / "motorcade_fuzz_content";
    std::filesystem::create_directories(root / "templates");
    // The template refers to itself twice: "#t" is its own id, and "tmpl" names its own file.
    std::ofstream(root / "templates/T.json")
        << R"({"name": "T", "id": "t", "components": [{"type": "Everything", "fields": )"
           R"({"other": "#t", "tmpl": "templates/T.json"}}], "children": [{"name": "C"}]})";
    std::ofstream(root / "clip.json") << R"({"length": 2})";
  }
  ComponentRegistry components;
  AssetRegistry assets;
  std::filesystem::path root;
};

}  // namespace
}  // namespace motorcade

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace motorcade;
  // Built on the first call and kept for the whole process, so the files are written once.
  static Fixture fixture;
  // A new library for each input, so templates loaded for one input are not held over in this
  // object for the next.
  ContentLibrary library(fixture.root, fixture.components, fixture.assets);
  try {
    // The bytes carry no terminating zero, so the size bounds the copy.
    auto blueprint =
        library.LoadSceneText("scenes/Fuzz.json", std::string(reinterpret_cast<const char*>(data), size));
    // Declared before the scene, so it is destroyed after it.
    Engine engine;
    Scene scene(engine, "Fuzz", 0);
    blueprint->Build(scene);
  } catch (const ContentError&) {
  }
  // Refused inputs return 0 as well, which lets libFuzzer keep them in its corpus.
  return 0;
}
