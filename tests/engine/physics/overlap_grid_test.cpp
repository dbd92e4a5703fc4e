#include "engine/physics/overlap_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace motorcade::physics_detail {
namespace {

// Small, long and road-sized boxes on a few layers wander, jump, change layer and come and go;
// every query must return exactly the other boxes on the asked layers that overlap, each once,
// as a scan of all pairs does; so must a query with a box of its own.
TEST(OverlapGrid, QueriesMatchAScanOfAllBoxes) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> place(-40, 40);
  std::uniform_real_distribution<float> unit(0, 1);
  const auto randomBox = [&] {
    const float roll = unit(rng);
    // Mostly small; some long barriers; a few larger than the grid takes.
    const float sx = roll < 0.8f ? 0.2f + unit(rng) : roll < 0.95f ? 10 * unit(rng) : 150;
    const float sz = roll < 0.8f ? 0.2f + unit(rng) : roll < 0.95f ? 0.5f : 150;
    const Vec3 c{place(rng), place(rng) * 0.05f, place(rng)};
    return Aabb{c - Vec3{sx, 0.5f, sz}, c + Vec3{sx, 0.5f, sz}};
  };

  std::uniform_int_distribution<int> pickLayer(0, 3);
  const auto randomLayer = [&] { return pickLayer(rng) == 3 ? 31 : pickLayer(rng); };

  OverlapGrid grid;
  std::vector<Aabb> boxes;
  std::vector<int> layers;
  std::vector<bool> used;
  const auto add = [&] {
    const Aabb box = randomBox();
    const int layer = randomLayer();
    const uint32_t slot = grid.Add(box, layer);
    if (slot >= boxes.size()) {
      boxes.resize(slot + 1);
      layers.resize(slot + 1);
      used.resize(slot + 1);
    }
    ASSERT_FALSE(used[slot]) << "a slot in use was handed out again";
    boxes[slot] = box;
    layers[slot] = layer;
    used[slot] = true;
  };
  for (int i = 0; i < 300; ++i) add();

  // What a scan of every box finds: the boxes in use on the `asked` layers that overlap `box`,
  // but for `self`.
  constexpr uint32_t kNoSlot = UINT32_MAX;
  const auto scan = [&](const Aabb& box, uint32_t asked, uint32_t self) {
    std::vector<uint32_t> expected;
    for (uint32_t other = 0; other < boxes.size(); ++other) {
      if (other != self && used[other] && (asked >> layers[other] & 1u) != 0 &&
          Overlaps(box, boxes[other])) {
        expected.push_back(other);
      }
    }
    return expected;
  };

  std::vector<uint32_t> found;
  for (int round = 0; round < 40; ++round) {
    for (uint32_t slot = 0; slot < boxes.size(); ++slot) {
      if (!used[slot]) continue;
      const float roll = unit(rng);
      if (roll < 0.5f) {  // a small step, often within its columns
        boxes[slot].min += Vec3{0.3f, 0, -0.2f};
        boxes[slot].max += Vec3{0.3f, 0, -0.2f};
        grid.Move(slot, boxes[slot], layers[slot]);
      } else if (roll < 0.6f) {
        boxes[slot] = randomBox();
        grid.Move(slot, boxes[slot], layers[slot]);
      } else if (roll < 0.63f) {  // the same box on another layer
        layers[slot] = randomLayer();
        grid.Move(slot, boxes[slot], layers[slot]);
      } else if (roll < 0.68f) {
        grid.Remove(slot);
        used[slot] = false;
      }
    }
    for (int i = 0; i < 15; ++i) add();

    for (uint32_t slot = 0; slot < boxes.size(); ++slot) {
      if (!used[slot]) continue;
      // All layers, or a random subset of the four in use.
      const uint32_t asked = slot % 3 == 0 ? ~0u : (rng() & 0xFu) | (rng() & 1u) << 31;
      found.clear();
      grid.Query(slot, asked, found);
      std::sort(found.begin(), found.end());
      ASSERT_EQ(found, scan(boxes[slot], asked, slot))
          << "round " << round << " slot " << slot << " layers " << asked;
    }
    // A free box (a moving car's reach) finds the same boxes a scan does.
    for (int i = 0; i < 20; ++i) {
      const Aabb probe = randomBox();
      const uint32_t asked = i % 3 == 0 ? ~0u : (rng() & 0xFu) | (rng() & 1u) << 31;
      found.clear();
      grid.QueryBox(probe, asked, found);
      std::sort(found.begin(), found.end());
      ASSERT_EQ(found, scan(probe, asked, kNoSlot)) << "round " << round << " probe " << i;
    }
  }
}

}  // namespace
}  // namespace motorcade::physics_detail
