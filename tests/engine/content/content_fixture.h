/*
 * Shared base for tests that load content from files. It defines a small set of components, an
 * enum and an asset kind, registers them under the names that the JSON uses, and gives each test a
 * scratch folder. A test writes its files with Write, then asks Library for a loader over that
 * folder and the registries.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset_registry.h"
#include "engine/content/content_library.h"
#include "engine/content/record_reader.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace motorcade::testing {

enum class Mood { Calm, Angry };
// Indexed by the enum's value, so the order must follow Mood, and the count in EnumNames must grow
// with it.
inline constexpr const char* kMoodNames[] = {"Calm", "Angry"};

}  // namespace motorcade::testing

namespace motorcade {
// A specialisation has to stand in a namespace that encloses its template, so the file leaves
// motorcade::testing for it.
template <>
struct EnumNames<testing::Mood> {
  static constexpr const char* const* names = testing::kMoodNames;
  static constexpr int count = 2;
};
}  // namespace motorcade

namespace motorcade::testing {

// An asset kind of the tests: a sound file's name and length.
struct Sound {
  std::string file;
  float length = 0;  // seconds
};

// Base is not registered, so files cannot create one. It is there to be the type of a reference
// that a Derived satisfies.
struct Base : Component {};
struct Derived : Base {
  int32_t level = 0;
};

// A component with a field of every codec kind.
struct Probe : Component {
  bool flag = false;
  int32_t count = 0;
  float speed = 0;
  std::string label;
  Vec3 offset;
  Quat turn;
  Color tint;
  Mood mood = Mood::Calm;
  std::vector<int32_t> steps;
  std::vector<Ref<GameObject>> waypoints;
  Ref<GameObject> target;
  Ref<Probe> partner;
  Ref<Base> base;
  TemplateRef spawn;
  std::shared_ptr<const Sound> sound;

  // Whether the partner reference was already bound when the creation step ran.
  bool partnerBoundAtCreate = false;

 protected:
  // Records the state of the reference at this moment. Looking after the build could not tell
  // whether binding came before or after creation.
  void OnCreate() override { partnerBoundAtCreate = static_cast<bool>(partner); }
};

struct Marker : Component {
  int32_t value = 0;
};

// The strings are the type and field names that the test files use. A field left out here would be
// refused as unknown when a file sets it.
inline void RegisterTestComponents(ComponentRegistry& registry) {
  registry.Add<Probe>("Probe")
      .Field("flag", &Probe::flag)
      .Field("count", &Probe::count)
      .Field("speed", &Probe::speed)
      .Field("label", &Probe::label)
      .Field("offset", &Probe::offset)
      .Field("turn", &Probe::turn)
      .Field("tint", &Probe::tint)
      .Field("mood", &Probe::mood)
      .Field("steps", &Probe::steps)
      .Field("waypoints", &Probe::waypoints)
      .Field("target", &Probe::target)
      .Field("partner", &Probe::partner)
      .Field("base", &Probe::base)
      .Field("spawn", &Probe::spawn)
      .Field("sound", &Probe::sound);
  registry.Add<Marker>("Marker").Field("value", &Marker::value);
  registry.Add<Derived>("Derived").Field("level", &Derived::level);
}

inline void RegisterTestAssets(AssetRegistry& assets) {
  assets.Add<Sound>("Sound", [](const nlohmann::json& doc, FieldReader& r) {
    auto sound = std::make_shared<Sound>();
    // Done comes after the known members have been named, so that a member outside that list, such
    // as "loudness", can be refused.
    RecordReader(doc, r).Field("file", sound->file).Field("length", sound->length).Done();
    return std::shared_ptr<const Sound>(sound);
  });
}

// A scratch content folder with the test components and assets.
class ContentTest : public ::testing::Test {
 protected:
  ContentTest() {
    RegisterTestComponents(components_);
    RegisterTestAssets(assets_);
    // The process id and test name keep tests from sharing a folder. The name of a parameterised
    // test contains a slash, so the path can be nested and its parents must be created too.
    root_ = std::filesystem::temp_directory_path() /
            ("motorcade_content_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~ContentTest() override { std::filesystem::remove_all(root_); }

  void Write(const std::string& name, const std::string& text) const {
    const auto path = root_ / name;
    // Names such as "templates/Car.json" include a subfolder, and opening an ofstream does not
    // create one.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // Makes a new library on each call, so files rewritten since an earlier call are read afresh.
  // Tests about caching keep one library instead.
  [[nodiscard]] std::shared_ptr<ContentLibrary> Library() const {
    return std::make_shared<ContentLibrary>(root_, components_, assets_);
  }

  ComponentRegistry components_;
  AssetRegistry assets_;
  std::filesystem::path root_;
};

}  // namespace motorcade::testing
