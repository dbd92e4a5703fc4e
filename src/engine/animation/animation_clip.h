#pragma once

#include <string>
#include <vector>

#include "engine/core/field_codec.h"
#include "engine/math/vec.h"

namespace motorcade {

// The object property a clip track drives.
enum class ClipProperty {
  Alpha,           // alpha of the Image and Text on the object (value.x, 0..1)
  Scale,           // local scale
  PositionOffset,  // local position = position when the player first drove it + value
  Active,          // active flag: on while value.x >= 0.5 (no blending between keys)
};

template <>
struct EnumNames<ClipProperty> {
  static constexpr const char* const names[] = {"Alpha", "Scale", "PositionOffset", "Active"};
  static constexpr int count = 4;
};

struct Keyframe {
  float time = 0;  // seconds from the clip's start
  Vec3 value;      // Alpha and Active read x
};

// Keys over one property of the player's object or of a descendant.
struct ClipTrack {
  std::string path;  // child names from the player's object, "Panel/Title"; empty: the object
  ClipProperty property = ClipProperty::Alpha;
  std::vector<Keyframe> keys;  // ascending time

  // Linear between keys, held before the first and after the last; Active steps.
  [[nodiscard]] Vec3 Sample(float time) const;
};

// A named clip of authored length. A clip that reaches its length stops, or starts over when
// it loops.
struct AnimationClip {
  std::string name;
  float length = 1;   // seconds
  bool loop = false;  // start over at the end instead of stopping
  std::vector<ClipTrack> tracks;
};

// Keys are [time, value] for Alpha and Active and [time, x, y, z] for Scale and
// PositionOffset; a key list must be in ascending time.
template <>
struct FieldCodec<Keyframe> {
  static std::string TypeName() { return "keyframe"; }
  static void Read(const nlohmann::json& v, Keyframe& out, FieldReader& r);
  static nlohmann::json Write(const Keyframe& k);
};

// {"path": "Title", "property": "Alpha", "keys": [[0, 0], [0.5, 1]]}
template <>
struct FieldCodec<ClipTrack> {
  static std::string TypeName() { return "clip track"; }
  static void Read(const nlohmann::json& v, ClipTrack& out, FieldReader& r);
  static nlohmann::json Write(const ClipTrack& t);
};

// {"name": "LevelFailed", "length": 0.5, "loop": false, "tracks": [...]}
template <>
struct FieldCodec<AnimationClip> {
  static std::string TypeName() { return "animation clip"; }
  static void Read(const nlohmann::json& v, AnimationClip& out, FieldReader& r);
  static nlohmann::json Write(const AnimationClip& c);
};

}  // namespace motorcade
