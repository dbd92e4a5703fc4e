#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/physics/posed_shape.h"

namespace motorcade::physics_detail {

// The broadphase of collider overlap pairs: a uniform hash grid of square columns over the
// ground (x and z; the world is a road, so height is left to the box test). Each box is listed in
// every column its bounds cover and remembers those columns, so a query reads them without a
// hash lookup; a box joins and leaves columns only when its column range changes. Boxes that would
// cover more than kMaxCells columns (a road, a long barrier) are kept in a short list of their own
// that every query reads. Each box has a layer; a column keeps one list per layer present in it,
// so a query visits only the lists of the layers it asks for.
class OverlapGrid {
 public:
  static constexpr float kCellSize = 4.0f;  // units along x and z
  static constexpr int64_t kMaxCells = 64;

  // A slot number for the box, reused once removed.
  uint32_t Add(const Aabb& box, int layer);
  void Move(uint32_t slot, const Aabb& box, int layer);
  void Remove(uint32_t slot);

  // Appends to `out` every other slot whose box overlaps this slot's and whose layer is a bit of
  // `layers`, each once. A large box's query reads every slot.
  void Query(uint32_t slot, uint32_t layers, std::vector<uint32_t>& out) const;
  // Appends to `out` every slot whose box overlaps `box` and whose layer is a bit of `layers`,
  // each once.
  void QueryBox(const Aabb& box, uint32_t layers, std::vector<uint32_t>& out) const;

 private:
  struct Range {
    int32_t x0 = 0;  // inclusive column indexes
    int32_t z0 = 0;
    int32_t x1 = -1;
    int32_t z1 = -1;
  };
  // A box as listed in a column, with a copy of its range (which changes only with the listing),
  // so that a query reads the box itself only when the column is the pair's first shared one.
  struct Member {
    Range range;
    uint32_t slot = 0;
  };
  struct LayerList {
    int layer = 0;
    std::vector<Member> members;
  };
  struct Cell {
    int32_t x = 0;
    int32_t z = 0;
    uint32_t layers = 0;           // bits of the layers that have a list here
    std::vector<LayerList> lists;  // one per layer present; emptied lists stay for reuse
  };
  // Where a box is listed: a column (an index into cells_) and its place in that column's list
  // of its layer.
  struct Listing {
    uint32_t cell = 0;
    uint32_t position = 0;
  };
  // A box and its listings. A moving box (a protestor, a car) covers at most a few columns, so
  // those listings sit in the slot itself and a step's reads of a moving box stay in its slot;
  // a long box's further listings spill to the heap.
  struct Slot {
    static constexpr std::size_t kInline = 4;

    Aabb box;
    Range range;
    int layer = 0;
    bool used = false;
    bool large = false;
    uint32_t count = 0;  // listings, inline ones first
    std::array<Listing, kInline> inlined;
    std::vector<Listing> spilled;

    [[nodiscard]] Listing& listing(std::size_t k) {
      return k < kInline ? inlined[k] : spilled[k - kInline];
    }
    [[nodiscard]] const Listing& listing(std::size_t k) const {
      return k < kInline ? inlined[k] : spilled[k - kInline];
    }
    void Append(Listing l) {
      if (count < kInline) {
        inlined[count] = l;
      } else {
        spilled.push_back(l);
      }
      ++count;
    }
    // Keeps the first `n` listings.
    void Truncate(uint32_t n) {
      count = n;
      spilled.resize(n > kInline ? n - kInline : 0);
    }
  };

  // The column range of `box`, or false when it is too large (or not finite) for the grid.
  static bool RangeOf(const Aabb& box, Range& range);
  // Whether a box over `range` is listed in its columns rather than kept as a large one.
  static bool FewEnough(const Range& range);
  void Link(uint32_t slot);
  void Unlink(uint32_t slot);
  void Relist(uint32_t slot, const Range& range);
  // Lists the slot in column (x, z), or takes it out of the k-th of its columns.
  void Join(uint32_t slot, int32_t x, int32_t z);
  void Leave(uint32_t slot, std::size_t k);
  static std::vector<Member>& ListOf(Cell& cell, int layer);

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> large_;  // slots outside the grid
  std::vector<Cell> cells_;
  std::unordered_map<uint64_t, uint32_t> cellIndex_;  // column key to cells_ index
};

}  // namespace motorcade::physics_detail
