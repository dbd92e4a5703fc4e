/*
 * Sets or clears a pair's bit in both layers' rows, which keeps the table symmetric.
 */
#include "engine/scene/layer_matrix.h"

#include <stdexcept>
#include <string>

namespace motorcade {

void LayerMatrix::SetMeets(int a, int b, bool meet) {
  // Both layers are checked before either row changes, so a throw leaves the table untouched.
  for (int layer : {a, b}) {
    if (layer < 0 || layer >= kLayerCount) {
      throw std::out_of_range("layer " + std::to_string(layer) + " is outside 0 to " +
                              std::to_string(kLayerCount - 1));
    }
  }
  if (meet) {
    rows_[a] |= 1u << b;
    rows_[b] |= 1u << a;
  } else {
    rows_[a] &= ~(1u << b);
    rows_[b] &= ~(1u << a);
  }
}

}  // namespace motorcade
