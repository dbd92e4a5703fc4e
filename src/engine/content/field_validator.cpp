/*
 * Checks authored references before any scene object exists and notes what each one names for
 * later binding. The Resolve methods test the JSON's shape, look the target up in the scope or the
 * library, and append one BlueprintRef to refs_ in reading order, which TakeRefs hands over. The
 * field codecs handle null themselves, so a null reference leaves no entry. Refusals go through
 * Fail, which reports at_, so Enter and Leave calls must pair up for an error to point at the
 * right value.
 */
#include "engine/content/field_validator.h"

#include "engine/content/content_error.h"
#include "engine/content/content_library.h"
#include "engine/scene/component.h"

namespace motorcade {
namespace {

constexpr const char* kObjectRef =
    "an object reference: \"#id\", \"#id/Child/...\" or \"Root/Child/...\" naming an object of "
    "this file";
constexpr const char* kComponentRef =
    "a component reference: an object reference, or {\"ref\": <object reference>, "
    "\"component\": \"<component type>\"}";

}  // namespace

FieldValidator::FieldValidator(ContentLibrary& library, const ReferenceScope* scope,
                               std::string file, nlohmann::json::json_pointer at)
    : library_(library), scope_(scope), file_(std::move(file)), at_(std::move(at)) {}

// Always throws, so callers need no else branch after it. The exception also skips pending Leave
// calls, which leaves at_ on the refused value.
void FieldValidator::Fail(const std::string& expected) {
  throw ContentError(file_, at_.to_string(), "expected " + expected);
}

void FieldValidator::EnterIndex(std::size_t index) {
  at_ /= index;
}
void FieldValidator::LeaveIndex() {
  at_.pop_back();
}
// The key becomes a single pointer token even if it holds a slash: "a/b" is reported as "a~1b".
void FieldValidator::EnterKey(const std::string& key) {
  at_ /= key;
}
void FieldValidator::LeaveKey() {
  at_.pop_back();
}

GameObject* FieldValidator::ResolveObject(const nlohmann::json& ref) {
  if (scope_ == nullptr) Fail("no object reference (an asset cannot name scene objects)");
  if (!ref.is_string()) Fail(kObjectRef);
  BlueprintRef found;
  found.node = scope_->FindNode(ref.get<std::string>(), *this);
  refs_.push_back(std::move(found));
  // The object does not exist yet: binding hands the built one to the codec.
  return nullptr;
}

// Compares exact dynamic types, so a component of a derived class is refused here, while
// ResolveComponentMatching leaves that choice to the caller's test.
Component* FieldValidator::ResolveComponent(const nlohmann::json& ref, std::type_index type,
                                            const std::string&) {
  return FindComponent(
      ref, [type](const Component& c) { return std::type_index(typeid(c)) == type; }, type);
}

Component* FieldValidator::ResolveComponentMatching(const nlohmann::json& ref,
                                                    ComponentMatch matches, std::type_index type,
                                                    const std::string&) {
  return FindComponent(ref, matches, type);
}

Component* FieldValidator::FindComponent(const nlohmann::json& ref,
                                         const std::function<bool(const Component&)>& matches,
                                         std::type_index type) {
  if (scope_ == nullptr) Fail("no component reference (an asset cannot name scene objects)");
  std::string path;
  std::string named;  // explicit component type, or empty for the first that fits
  // The size checks refuse stray or misspelled members: {"ref": "#a", "comp": "X"} has two members
  // but no "component", so it fails instead of losing the second one.
  if (ref.is_string()) {
    path = ref.get<std::string>();
  } else if (ref.is_object() && ref.size() <= 2 && ref.contains("ref") && ref["ref"].is_string() &&
             (ref.size() == 1 || (ref.contains("component") && ref["component"].is_string()))) {
    path = ref["ref"].get<std::string>();
    if (ref.size() == 2) named = ref["component"].get<std::string>();
  } else {
    Fail(kComponentRef);
  }
  // Used for error wording only; a type that is not registered, such as a base class, gets the
  // generic phrase.
  const ComponentType* wanted = library_.components().Find(type);
  const std::string wantedName = wanted != nullptr ? wanted->name : "the field's type";
  const int node = scope_->FindNode(path, *this);
  const BlueprintNode& target = scope_->Node(node);
  // The first fit in component order wins: with types A, B, B and a field that accepts B, index 1
  // is recorded, whether or not "B" is named.
  for (std::size_t i = 0; i < target.components.size(); ++i) {
    const ComponentType& candidate = *target.components[i].type;
    if (!named.empty() && candidate.name != named) continue;
    const Component& prototype = library_.Prototype(candidate);
    if (!matches(prototype)) {
      // Without an explicit name the search moves on, but a named component of the wrong type is
      // an error.
      if (named.empty()) continue;
      Fail("a component of type " + wantedName + " (\"" + named + "\" is not one)");
    }
    BlueprintRef found;
    found.node = node;
    found.component = static_cast<int>(i);
    refs_.push_back(std::move(found));
    // The codec checks the type on this stand-in; binding hands it the built component.
    return const_cast<Component*>(&prototype);
  }
  Fail("a reference to an object with a " + (named.empty() ? wantedName : named) +
       " component (\"" + path + "\" has none)");
}

// Needs no scope, so asset files may refer to templates too.
TemplateRef FieldValidator::ResolveTemplate(const nlohmann::json& ref) {
  if (!ref.is_string()) Fail("a template: the name of a template file, \"templates/<name>.json\"");
  TemplateRef tmpl = library_.ReferTemplate(ref.get<std::string>(), *this);
  BlueprintRef found;
  found.tmpl = tmpl;
  refs_.push_back(std::move(found));
  return tmpl;
}

// The shared_ptr codec casts the result to the field's type unchecked, so the lookup must receive
// that same type.
std::shared_ptr<const void> FieldValidator::ResolveAsset(const nlohmann::json& ref,
                                                         std::type_index type) {
  if (!ref.is_string()) Fail("an asset: the name of an asset file under the content folder");
  auto asset = library_.ReferAsset(ref.get<std::string>(), type, *this);
  BlueprintRef found;
  found.asset = asset;
  refs_.push_back(std::move(found));
  return asset;
}

}  // namespace motorcade
