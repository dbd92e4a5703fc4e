/*
 * Feeds the end state through one running hash in a fixed order, so equal hashes need the same
 * values in the same sequence, scene objects included. Without a scene, the build index and the
 * store keys still count.
 */
#include "session/state_hash.h"

#include <cstdio>

#include "engine/core/bit_cast.h"
#include "engine/core/engine.h"
#include "engine/scene/scene.h"
#include "engine/store/key_value_store.h"

namespace motorcade {
namespace {

class Fnv1a {
 public:
  void Bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      hash_ ^= p[i];
      hash_ *= 0x100000001b3ull;
    }
  }
  // Hashes the bytes as they lie in memory, so the result depends on the machine's byte order.
  void U32(uint32_t v) { Bytes(&v, sizeof v); }
  void F32(float v) { U32(BitCast<uint32_t>(v)); }
  void Text(const std::string& s) {
    // The length goes first, so that "ab" then "c" differs from "a" then "bc".
    U32(static_cast<uint32_t>(s.size()));
    Bytes(s.data(), s.size());
  }
  [[nodiscard]] uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace

const std::vector<std::string>& GameStoreKeys() {
  static const std::vector<std::string> keys = {
      "MaxLevelIndex", "LevelNowIndex",     "Money",        "Up_SpeedLevel",
      "Up_GuardLevel", "Up_PresidentLevel", "Up_MoneyLevel"};
  return keys;
}

uint64_t HashEndState(Engine& engine) {
  Fnv1a h;
  h.U32(static_cast<uint32_t>(engine.activeBuildIndex()));
  if (engine.hasScene()) {
    for (const auto& object : engine.scene().objects()) {
      h.Text(object->name());
      h.U32(object->activeInHierarchy() ? 1 : 0);
      const Vec3 p = object->transform().position();
      const Quat q = object->transform().rotation();
      for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) h.F32(f);
    }
  }
  KeyValueStore& store = engine.store();
  for (const std::string& key : GameStoreKeys()) {
    h.Text(key);
    // Keeps a missing key apart from a stored value that reads the same.
    h.U32(store.HasKey(key) ? 1 : 0);
    h.U32(static_cast<uint32_t>(store.GetInt(key)));
    h.F32(store.GetFloat(key));
  }
  return h.value();
}

std::string HashToHex(uint64_t hash) {
  // Sixteen digits and the terminator; 255 becomes "00000000000000ff".
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  return buf;
}

}  // namespace motorcade
