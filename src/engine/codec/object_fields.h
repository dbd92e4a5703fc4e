#pragma once

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/field_codec.h"

namespace motorcade {

// Reads one member of an authored JSON object (a clip, a state, a transition) with the codec of
// its type. A refusal names the member, so the loader's message reads "\"length\": a number".
class MemberReader : public FieldReader {
 public:
  MemberReader(FieldReader& outer, std::string key) : outer_(outer), key_(std::move(key)) {}

  [[noreturn]] void Fail(const std::string& expected) override {
    outer_.Fail("\"" + key_ + "\" to be " + expected);
    std::abort();  // Fail never returns; the compiler cannot see that through the virtual call
  }
  void EnterIndex(std::size_t index) override { outer_.EnterIndex(index); }
  void LeaveIndex() override { outer_.LeaveIndex(); }
  GameObject* ResolveObject(const nlohmann::json& ref) override {
    return outer_.ResolveObject(ref);
  }
  Component* ResolveComponent(const nlohmann::json& ref, std::type_index type,
                              const std::string& typeName) override {
    return outer_.ResolveComponent(ref, type, typeName);
  }
  Component* ResolveComponentMatching(const nlohmann::json& ref, ComponentMatch matches,
                                      std::type_index type, const std::string& typeName) override {
    return outer_.ResolveComponentMatching(ref, std::move(matches), type, typeName);
  }
  void EnterKey(const std::string& key) override { outer_.EnterKey(key); }
  void LeaveKey() override { outer_.LeaveKey(); }
  TemplateRef ResolveTemplate(const nlohmann::json& ref) override {
    return outer_.ResolveTemplate(ref);
  }
  std::shared_ptr<const void> ResolveAsset(const nlohmann::json& ref,
                                           std::type_index type) override {
    return outer_.ResolveAsset(ref, type);
  }

 private:
  FieldReader& outer_;
  std::string key_;
};

// Reads `obj[key]` into `out`. A missing member keeps `out`'s default unless it is `required`.
template <class T>
void ReadMember(const nlohmann::json& obj, const char* key, T& out, FieldReader& r,
                bool required = false) {
  if (!obj.contains(key)) {
    if (required) r.Fail(std::string("an object with a \"") + key + "\" member");
    return;
  }
  MemberReader member(r, key);
  FieldCodec<T>::Read(obj[key], out, member);
}

}  // namespace motorcade
