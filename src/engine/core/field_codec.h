#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/scene/template.h"

namespace motorcade {

class Component;
class GameObject;

// What a field codec needs from the loader while it reads a value: a way to refuse the value
// (the loader adds the file and the JSON pointer) and the resolution of references.
class FieldReader {
 public:
  // Tells whether a candidate component has the field's C++ type (which may be a base class).
  using ComponentMatch = bool (*)(const Component&);

  virtual ~FieldReader() = default;
  // Refuses the value being read: `expected` says what would have been accepted.
  [[noreturn]] virtual void Fail(const std::string& expected) = 0;
  // Array elements: the loader extends its JSON pointer while an element is read.
  virtual void EnterIndex(std::size_t index) = 0;
  virtual void LeaveIndex() = 0;
  // Object members (records inside assets and fields): the same for a key.
  virtual void EnterKey(const std::string& key) { (void)key; }
  virtual void LeaveKey() {}
  // References: each returns the target or refuses the value (null JSON reads as none).
  virtual GameObject* ResolveObject(const nlohmann::json& ref) = 0;
  // A component whose dynamic type is exactly `type`.
  virtual Component* ResolveComponent(const nlohmann::json& ref, std::type_index type,
                                      const std::string& typeName) = 0;
  // A component that `matches` accepts; readers that cannot test candidates fall back to the
  // exact type.
  virtual Component* ResolveComponentMatching(const nlohmann::json& ref, ComponentMatch matches,
                                              std::type_index type, const std::string& typeName) {
    (void)matches;
    return ResolveComponent(ref, type, typeName);
  }
  virtual TemplateRef ResolveTemplate(const nlohmann::json& ref) = 0;
  // Assets outside the scene (audio clips, the upgrade tables), by their C++ type.
  virtual std::shared_ptr<const void> ResolveAsset(const nlohmann::json& ref,
                                                   std::type_index type) = 0;
};

// A JSON number as a finite 32-bit float, or a refusal (a double outside the float range must
// never be narrowed: the conversion is undefined).
inline float ReadFiniteFloat(const nlohmann::json& v, FieldReader& r, const std::string& expected) {
  if (!v.is_number()) r.Fail(expected);
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
    r.Fail(expected + " (finite 32-bit floats)");
  return static_cast<float>(d);
}

// How a field type is read from and written to JSON. Specialise for new field types.
template <class T, class Enable = void>
struct FieldCodec;

// Optional names of an enumeration's values, so scene files can write "FastRunner" for 0.
template <class E>
struct EnumNames {
  static constexpr const char* const* names = nullptr;
  static constexpr int count = 0;
};

template <>
struct FieldCodec<bool> {
  static std::string TypeName() { return "bool"; }
  static void Read(const nlohmann::json& v, bool& out, FieldReader& r) {
    if (!v.is_boolean()) r.Fail("a bool (true or false)");
    out = v.get<bool>();
  }
  static nlohmann::json Write(bool v) { return v; }
};

template <>
struct FieldCodec<int32_t> {
  static std::string TypeName() { return "int"; }
  static void Read(const nlohmann::json& v, int32_t& out, FieldReader& r) {
    if (!v.is_number_integer()) r.Fail("a 32-bit integer");
    if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t{std::numeric_limits<int32_t>::max()})
      r.Fail("a 32-bit integer (this one does not fit)");
    const auto wide = v.get<int64_t>();
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
      r.Fail("a 32-bit integer (this one does not fit)");
    out = static_cast<int32_t>(wide);
  }
  static nlohmann::json Write(int32_t v) { return v; }
};

template <>
struct FieldCodec<float> {
  static std::string TypeName() { return "float"; }
  static void Read(const nlohmann::json& v, float& out, FieldReader& r) {
    out = ReadFiniteFloat(v, r, "a number");
  }
  static nlohmann::json Write(float v) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static std::string TypeName() { return "string"; }
  static void Read(const nlohmann::json& v, std::string& out, FieldReader& r) {
    if (!v.is_string()) r.Fail("a string");
    out = v.get<std::string>();
  }
  static nlohmann::json Write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vec3> {
  static std::string TypeName() { return "vec3"; }
  static void Read(const nlohmann::json& v, Vec3& out, FieldReader& r) {
    const std::string expected = "an array of three numbers [x, y, z]";
    if (!v.is_array() || v.size() != 3) r.Fail(expected);
    out = {ReadFiniteFloat(v[0], r, expected), ReadFiniteFloat(v[1], r, expected),
           ReadFiniteFloat(v[2], r, expected)};
  }
  static nlohmann::json Write(Vec3 v) { return {v.x, v.y, v.z}; }
};

template <>
struct FieldCodec<Vec2> {
  static std::string TypeName() { return "vec2"; }
  static void Read(const nlohmann::json& v, Vec2& out, FieldReader& r) {
    const std::string expected = "an array of two numbers [x, y]";
    if (!v.is_array() || v.size() != 2) r.Fail(expected);
    out = {ReadFiniteFloat(v[0], r, expected), ReadFiniteFloat(v[1], r, expected)};
  }
  static nlohmann::json Write(Vec2 v) { return {v.x, v.y}; }
};

// Rotations are authored as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
  static std::string TypeName() { return "euler angles"; }
  static void Read(const nlohmann::json& v, Quat& out, FieldReader& r) {
    Vec3 e;
    FieldCodec<Vec3>::Read(v, e, r);
    out = Quat::Euler(e);
  }
  static nlohmann::json Write(Quat q) { return FieldCodec<Vec3>::Write(q.EulerAngles()); }
};

template <>
struct FieldCodec<Color> {
  static std::string TypeName() { return "colour"; }
  static void Read(const nlohmann::json& v, Color& out, FieldReader& r) {
    const std::string expected = "an array of three or four numbers [r, g, b, a] from 0 to 1";
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) r.Fail(expected);
    float channels[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < v.size(); ++i) {
      channels[i] = ReadFiniteFloat(v[i], r, expected);
      if (!(channels[i] >= 0 && channels[i] <= 1))
        r.Fail(expected + " (" + v[i].dump() + " is outside)");
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
  }
  static nlohmann::json Write(Color c) { return {c.r, c.g, c.b, c.a}; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string TypeName() { return "enum"; }
  static void Read(const nlohmann::json& v, E& out, FieldReader& r) {
    // An integer outside the named values (or outside 32 bits) would make an enum value the
    // code never handles.
    if (v.is_number_integer() && !(v.is_number_unsigned() && v.get<uint64_t>() > INT32_MAX)) {
      const int64_t i = v.get<int64_t>();
      if (i >= INT32_MIN && i <= INT32_MAX &&
          (EnumNames<E>::count == 0 || (i >= 0 && i < EnumNames<E>::count))) {
        out = static_cast<E>(static_cast<int32_t>(i));
        return;
      }
    }
    if (v.is_string()) {
      for (int i = 0; i < EnumNames<E>::count; ++i) {
        if (v.get<std::string>() == EnumNames<E>::names[i]) {
          out = static_cast<E>(i);
          return;
        }
      }
    }
    std::string expected = "an enumeration value (an integer";
    for (int i = 0; i < EnumNames<E>::count; ++i) {
      expected += i == 0 ? " or one of: " : ", ";
      expected += EnumNames<E>::names[i];
    }
    r.Fail(expected + ")");
  }
  static nlohmann::json Write(E v) {
    const int i = static_cast<int>(v);
    if (i >= 0 && i < EnumNames<E>::count) return EnumNames<E>::names[i];
    return i;
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string TypeName() { return "list of " + FieldCodec<T>::TypeName(); }
  static void Read(const nlohmann::json& v, std::vector<T>& out, FieldReader& r) {
    if (!v.is_array()) r.Fail("an array of " + FieldCodec<T>::TypeName());
    std::vector<T> items(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      r.EnterIndex(i);
      FieldCodec<T>::Read(v[i], items[i], r);
      r.LeaveIndex();
    }
    out = std::move(items);
  }
  static nlohmann::json Write(const std::vector<T>& items) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& item : items) a.push_back(FieldCodec<T>::Write(item));
    return a;
  }
};

// A value that may be left out: null (or no field) reads as none.
template <class T>
struct FieldCodec<std::optional<T>> {
  static std::string TypeName() { return FieldCodec<T>::TypeName() + " or null"; }
  static void Read(const nlohmann::json& v, std::optional<T>& out, FieldReader& r) {
    if (v.is_null()) {
      out.reset();
      return;
    }
    T value{};
    FieldCodec<T>::Read(v, value, r);
    out = std::move(value);
  }
  static nlohmann::json Write(const std::optional<T>& v) {
    return v ? FieldCodec<T>::Write(*v) : nlohmann::json();
  }
};

// A reference to an object of the same scene or template.
template <>
struct FieldCodec<Ref<GameObject>> {
  static std::string TypeName() { return "object reference"; }
  static void Read(const nlohmann::json& v, Ref<GameObject>& out, FieldReader& r);
  static nlohmann::json Write(const Ref<GameObject>& v);
};

// A reference to a component of type T on an object of the same scene or template.
template <class T>
requires std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>> {
  static std::string TypeName() { return "component reference"; }
  static void Read(const nlohmann::json& v, Ref<T>& out, FieldReader& r) {
    if (v.is_null()) {
      out.reset();
      return;
    }
    Component* c = r.ResolveComponentMatching(
        v,
        [](const Component& candidate) {
          if constexpr (std::is_same_v<T, Component>) {
            (void)candidate;
            return true;
          } else {
            return dynamic_cast<const T*>(&candidate) != nullptr;
          }
        },
        typeid(T), TypeName());
    T* t = dynamic_cast<T*>(c);
    if (c != nullptr && t == nullptr) r.Fail("a reference to a component of the field's type");
    out = Ref<T>(t);
  }
  static nlohmann::json Write(const Ref<T>& v) {
    return v ? nlohmann::json(v->gameObject().name()) : nlohmann::json(nullptr);
  }
};

template <>
struct FieldCodec<TemplateRef> {
  static std::string TypeName() { return "template"; }
  static void Read(const nlohmann::json& v, TemplateRef& out, FieldReader& r) {
    out = v.is_null() ? nullptr : r.ResolveTemplate(v);
  }
  static nlohmann::json Write(const TemplateRef& v) {
    return v ? nlohmann::json(v->name()) : nlohmann::json(nullptr);
  }
};

// Shared assets that live outside scenes (audio clips, the upgrade tables).
template <class T>
struct FieldCodec<std::shared_ptr<const T>> {
  static std::string TypeName() { return "asset"; }
  static void Read(const nlohmann::json& v, std::shared_ptr<const T>& out, FieldReader& r) {
    out = v.is_null() ? nullptr : std::static_pointer_cast<const T>(r.ResolveAsset(v, typeid(T)));
  }
  static nlohmann::json Write(const std::shared_ptr<const T>& v) {
    return v ? nlohmann::json("<asset>") : nlohmann::json(nullptr);
  }
};

}  // namespace motorcade
