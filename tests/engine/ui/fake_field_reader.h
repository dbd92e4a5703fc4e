/*
 * Plays the scene loader for codec tests: it resolves object and component references against one
 * live Scene and turns each refusal into a std::runtime_error. ResolveComponent goes through
 * ResolveObject, so a bad name is refused before component types are compared.
 */
#pragma once

#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/core/field_codec.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace motorcade::testing {

// The loader's side of a field read, for codec tests: references name objects of one scene, a
// refusal throws with the expected-message, assets are refused.
class FakeFieldReader : public FieldReader {
 public:
  explicit FakeFieldReader(Scene& scene) : scene_(scene) {}

  [[noreturn]] void Fail(const std::string& expected) override {
    throw std::runtime_error("expected " + expected);
  }
  void EnterIndex(std::size_t) override {}
  void LeaveIndex() override {}
  GameObject* ResolveObject(const nlohmann::json& ref) override {
    // A reference that is not a string is refused the same way as an unknown name.
    GameObject* o = ref.is_string() ? scene_.Find(ref.get<std::string>()) : nullptr;
    if (o == nullptr) Fail("the name of an object of the scene");
    return o;
  }
  Component* ResolveComponent(const nlohmann::json& ref, std::type_index type,
                              const std::string& typeName) override {
    for (const auto& c : ResolveObject(ref)->components()) {
      // Matches the exact dynamic type, so a subclass of the wanted component does not count.
      if (std::type_index(typeid(*c)) == type) return c.get();
    }
    Fail("an object with a " + typeName);
    return nullptr;
  }
  TemplateRef ResolveTemplate(const nlohmann::json&) override {
    Fail("no template");
    return nullptr;
  }
  std::shared_ptr<const void> ResolveAsset(const nlohmann::json&, std::type_index) override {
    Fail("no asset");
    return nullptr;
  }

 private:
  // Not owned: the scene must outlive the reader.
  Scene& scene_;
};

}  // namespace motorcade::testing
