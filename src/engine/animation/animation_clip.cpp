/*
 * Evaluates keyframe tracks at a given time and converts clips to and from JSON. Sample finds the
 * two keys around the time and blends them. The codecs nest: a clip reads its tracks, a track
 * reads its keys, and the key order checked while reading is what the binary search in Sample
 * depends on.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>

#include "engine/codec/object_fields.h"

namespace motorcade {

// With keys 0 at 0 s and 1 at 0.5 s, a time of 0.25 gives u = 0.5 and the value 0.5. A track
// without keys gives a zero vector. Of several keys at the same time, the last one takes effect
// from that time on.
Vec3 ClipTrack::Sample(float time) const {
  if (keys.empty()) return {};
  // First key later than `time`; the key before it is the one in effect.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  if (next == keys.begin()) return keys.front().value;
  if (next == keys.end()) return keys.back().value;
  const Keyframe& a = *(next - 1);
  // An on/off flag has no middle value, so the earlier key holds until the next one is reached.
  if (property == ClipProperty::Active) return a.value;
  const Keyframe& b = *next;
  const float span = b.time - a.time;
  const float u = span > 0 ? (time - a.time) / span : 1.0f;
  return a.value + (b.value - a.value) * u;
}

void FieldCodec<Keyframe>::Read(const nlohmann::json& v, Keyframe& out, FieldReader& r) {
  const bool shape = v.is_array() && (v.size() == 2 || v.size() == 4) &&
                     std::all_of(v.begin(), v.end(), [](const auto& n) { return n.is_number(); });
  // The element access below relies on this shape: two or four entries, all of them numbers.
  if (!shape) r.Fail("a key [time, value] or [time, x, y, z]");
  out.time = v[0].get<float>();
  if (v.size() == 2) {
    const float x = v[1].get<float>();
    // A single value is spread over all three axes, so [0.5, 2] means a uniform scale of 2 when
    // used on a Scale track.
    out.value = {x, x, x};
  } else {
    out.value = {v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
  }
}

nlohmann::json FieldCodec<Keyframe>::Write(const Keyframe& k) {
  // Written with four entries even if the key was read from two. Reading it back gives the same
  // value.
  return {k.time, k.value.x, k.value.y, k.value.z};
}

void FieldCodec<ClipTrack>::Read(const nlohmann::json& v, ClipTrack& out, FieldReader& r) {
  if (!v.is_object()) r.Fail("a track {\"path\", \"property\", \"keys\"}");
  ClipTrack track;
  ReadMember(v, "path", track.path, r);
  ReadMember(v, "property", track.property, r, true);
  ReadMember(v, "keys", track.keys, r, true);
  // Equal times pass this test, which allows a jump: two keys at one moment with different values.
  if (!std::is_sorted(track.keys.begin(), track.keys.end(),
                      [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; })) {
    r.Fail("a track whose keys are in ascending time");
  }
  out = std::move(track);
}

nlohmann::json FieldCodec<ClipTrack>::Write(const ClipTrack& t) {
  return {{"path", t.path},
          {"property", FieldCodec<ClipProperty>::Write(t.property)},
          {"keys", FieldCodec<std::vector<Keyframe>>::Write(t.keys)}};
}

void FieldCodec<AnimationClip>::Read(const nlohmann::json& v, AnimationClip& out, FieldReader& r) {
  if (!v.is_object()) r.Fail("a clip {\"name\", \"length\", \"loop\", \"tracks\"}");
  AnimationClip clip;
  ReadMember(v, "name", clip.name, r, true);
  ReadMember(v, "length", clip.length, r);
  ReadMember(v, "loop", clip.loop, r);
  ReadMember(v, "tracks", clip.tracks, r);
  // A length of exactly 0 is accepted.
  if (clip.length < 0) r.Fail("a clip whose \"length\" is 0 or more seconds");
  out = std::move(clip);
}

nlohmann::json FieldCodec<AnimationClip>::Write(const AnimationClip& c) {
  return {{"name", c.name},
          {"length", c.length},
          {"loop", c.loop},
          {"tracks", FieldCodec<std::vector<ClipTrack>>::Write(c.tracks)}};
}

}  // namespace motorcade
