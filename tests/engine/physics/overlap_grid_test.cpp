#include "engine/physics/overlap_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace motorcade::physics_detail {
namespace {

// Small, long and road-sized boxes wander, jump and come and go; every query must return
// exactly the other boxes that overlap, each once, as a scan of all pairs does; so must a query
// with a box of its own.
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

  OverlapGrid grid;
  std::vector<Aabb> boxes;
  std::vector<bool> used;
  const auto add = [&] {
    const Aabb box = randomBox();
    const uint32_t slot = grid.Add(box);
    if (slot >= boxes.size()) {
      boxes.resize(slot + 1);
      used.resize(slot + 1);
    }
    ASSERT_FALSE(used[slot]) << "a slot in use was handed out again";
    boxes[slot] = box;
    used[slot] = true;
  };
  for (int i = 0; i < 300; ++i) add();

  std::vector<uint32_t> found;
  for (int round = 0; round < 40; ++round) {
    for (uint32_t slot = 0; slot < boxes.size(); ++slot) {
      if (!used[slot]) continue;
      const float roll = unit(rng);
      if (roll < 0.5f) {  // a small step, often within its columns
        boxes[slot].min += Vec3{0.3f, 0, -0.2f};
        boxes[slot].max += Vec3{0.3f, 0, -0.2f};
        grid.Move(slot, boxes[slot]);
      } else if (roll < 0.6f) {
        boxes[slot] = randomBox();
        grid.Move(slot, boxes[slot]);
      } else if (roll < 0.65f) {
        grid.Remove(slot);
        used[slot] = false;
      }
    }
    for (int i = 0; i < 15; ++i) add();

    for (uint32_t slot = 0; slot < boxes.size(); ++slot) {
      if (!used[slot]) continue;
      found.clear();
      grid.Query(slot, found);
      std::sort(found.begin(), found.end());
      std::vector<uint32_t> expected;
      for (uint32_t other = 0; other < boxes.size(); ++other) {
        if (other != slot && used[other] && Overlaps(boxes[slot], boxes[other])) {
          expected.push_back(other);
        }
      }
      ASSERT_EQ(found, expected) << "round " << round << " slot " << slot;
    }
    // A free box (a moving car's reach) finds the same boxes a scan does.
    for (int i = 0; i < 20; ++i) {
      const Aabb probe = randomBox();
      found.clear();
      grid.QueryBox(probe, found);
      std::sort(found.begin(), found.end());
      std::vector<uint32_t> expected;
      for (uint32_t other = 0; other < boxes.size(); ++other) {
        if (used[other] && Overlaps(probe, boxes[other])) expected.push_back(other);
      }
      ASSERT_EQ(found, expected) << "round " << round << " probe " << i;
    }
  }
}

}  // namespace
}  // namespace motorcade::physics_detail
