#pragma once

#include <array>
#include <cstdint>

namespace motorcade {

// Which physics layers meet: a symmetric table over the 32 layers of GameObject::layer. Two
// colliders whose layers do not meet never touch: no trigger contact, no pair in the world's
// overlap set, no solid contact. Every pair of layers meets unless switched off.
class LayerMatrix {
 public:
  static constexpr int kLayerCount = 32;

  LayerMatrix() { rows_.fill(~0u); }

  // Layers outside 0 to kLayerCount - 1 are an error of the caller (std::out_of_range).
  void SetMeets(int a, int b, bool meet);
  [[nodiscard]] bool Meets(int a, int b) const { return (rows_[a] >> b & 1u) != 0; }
  // Bit b set when layer `a` meets layer b.
  [[nodiscard]] uint32_t Row(int a) const { return rows_[a]; }

  friend bool operator==(const LayerMatrix&, const LayerMatrix&) = default;

 private:
  std::array<uint32_t, kLayerCount> rows_{};
};

}  // namespace motorcade
