#include "engine/physics/overlap_grid.h"

#include <algorithm>
#include <cmath>

namespace motorcade::physics_detail {
namespace {

uint64_t KeyOf(int32_t x, int32_t z) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
}

// Column indexes stay far inside int32 so that ranges and their sizes cannot overflow.
constexpr float kMaxCoordinate = 1e6f * OverlapGrid::kCellSize;

// The column of a coordinate, floor(coordinate / kCellSize), taken as the truncation, one less
// below zero off a column line: the whole-number float is exact this far inside int32, and it
// spares the library floor's handling of values the check has already refused.
bool ColumnOf(float coordinate, int32_t& column) {
  if (!(std::fabs(coordinate) <= kMaxCoordinate)) return false;  // also refuses NaN
  const float cells = coordinate / OverlapGrid::kCellSize;
  const auto truncated = static_cast<int32_t>(cells);
  column = truncated - static_cast<int32_t>(cells < static_cast<float>(truncated));
  return true;
}

// The columns under the box's corners, or false when a corner is outside the grid's reach.
inline bool ColumnsOf(const Aabb& box, int32_t& x0, int32_t& z0, int32_t& x1, int32_t& z1) {
  return ColumnOf(box.min.x, x0) && ColumnOf(box.min.z, z0) && ColumnOf(box.max.x, x1) &&
         ColumnOf(box.max.z, z1);
}

}  // namespace

inline bool OverlapGrid::FewEnough(const Range& range) {
  const int64_t count = (static_cast<int64_t>(range.x1) - range.x0 + 1) *
                        (static_cast<int64_t>(range.z1) - range.z0 + 1);
  return count <= kMaxCells;
}

bool OverlapGrid::RangeOf(const Aabb& box, Range& range) {
  return ColumnsOf(box, range.x0, range.z0, range.x1, range.z1) && FewEnough(range);
}

uint32_t OverlapGrid::Add(const Aabb& box, int layer) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[slot].used = true;
  slots_[slot].layer = layer;
  slots_[slot].box = box;
  Link(slot);
  return slot;
}

void OverlapGrid::Move(uint32_t slot, const Aabb& box, int layer) {
  Slot& s = slots_[slot];
  s.box = box;
  Range range;
  if (!s.large && layer == s.layer && ColumnsOf(box, range.x0, range.z0, range.x1, range.z1)) {
    // A box still over the columns it is listed in (a runner between two column lines, most
    // steps) has nothing more to do; the count of columns was checked when they were listed.
    if (range.x0 == s.range.x0 && range.z0 == s.range.z0 && range.x1 == s.range.x1 &&
        range.z1 == s.range.z1) {
      return;
    }
    if (FewEnough(range)) {
      Relist(slot, range);
      return;
    }
  }
  Unlink(slot);
  s.layer = layer;
  Link(slot);
}

void OverlapGrid::Remove(uint32_t slot) {
  Unlink(slot);
  slots_[slot].used = false;
  free_.push_back(slot);
}

namespace {

bool Covers(int32_t x, int32_t z, int32_t x0, int32_t z0, int32_t x1, int32_t z1) {
  return x >= x0 && x <= x1 && z >= z0 && z <= z1;
}

}  // namespace

std::vector<OverlapGrid::Member>& OverlapGrid::ListOf(Cell& cell, int layer) {
  return std::find_if(cell.lists.begin(), cell.lists.end(),
                      [layer](const LayerList& l) { return l.layer == layer; })
      ->members;
}

void OverlapGrid::Join(uint32_t slot, int32_t x, int32_t z) {
  Slot& s = slots_[slot];
  auto [it, added] = cellIndex_.try_emplace(KeyOf(x, z), static_cast<uint32_t>(cells_.size()));
  if (added) cells_.push_back({x, z, 0, {}});
  Cell& cell = cells_[it->second];
  auto list = std::find_if(cell.lists.begin(), cell.lists.end(),
                           [&s](const LayerList& l) { return l.layer == s.layer; });
  if (list == cell.lists.end()) list = cell.lists.insert(list, {s.layer, {}});
  s.Append({it->second, static_cast<uint32_t>(list->members.size())});
  list->members.push_back({s.range, slot});
  cell.layers |= 1u << s.layer;
}

// A crowded column lists hundreds of boxes: each box knows its place in every list it is in,
// and the box moved into the gap takes that place.
void OverlapGrid::Leave(uint32_t slot, std::size_t k) {
  const Slot& s = slots_[slot];
  const auto [index, position] = s.listing(k);
  Cell& cell = cells_[index];
  std::vector<Member>& members = ListOf(cell, s.layer);
  const Member last = members.back();
  members[position] = last;
  members.pop_back();
  if (last.slot != slot) {
    Slot& moved = slots_[last.slot];
    for (uint32_t j = 0; j < moved.count; ++j) {
      if (Listing& l = moved.listing(j); l.cell == index) {
        l.position = position;
        break;
      }
    }
  }
  if (members.empty()) cell.layers &= ~(1u << s.layer);
}

void OverlapGrid::Link(uint32_t slot) {
  Slot& s = slots_[slot];
  s.large = !RangeOf(s.box, s.range);
  if (s.large) {
    large_.push_back(slot);
    return;
  }
  for (int32_t x = s.range.x0; x <= s.range.x1; ++x) {
    for (int32_t z = s.range.z0; z <= s.range.z1; ++z) Join(slot, x, z);
  }
}

void OverlapGrid::Unlink(uint32_t slot) {
  Slot& s = slots_[slot];
  if (s.large) {
    large_.erase(std::find(large_.begin(), large_.end(), slot));
    return;
  }
  for (std::size_t k = 0; k < s.count; ++k) Leave(slot, k);
  s.Truncate(0);
}

// A box moving across a column line keeps the columns it still covers (their entries take the
// new range), leaves those it left and joins the new ones: a running protestor crosses a line
// every few steps.
void OverlapGrid::Relist(uint32_t slot, const Range& range) {
  Slot& s = slots_[slot];
  const Range old = s.range;
  uint32_t kept = 0;
  for (uint32_t k = 0; k < s.count; ++k) {
    const Listing l = s.listing(k);
    Cell& cell = cells_[l.cell];
    if (!Covers(cell.x, cell.z, range.x0, range.z0, range.x1, range.z1)) {
      Leave(slot, k);
      continue;
    }
    ListOf(cell, s.layer)[l.position].range = range;
    s.listing(kept++) = l;
  }
  s.Truncate(kept);
  s.range = range;
  for (int32_t x = range.x0; x <= range.x1; ++x) {
    for (int32_t z = range.z0; z <= range.z1; ++z) {
      if (!Covers(x, z, old.x0, old.z0, old.x1, old.z1)) Join(slot, x, z);
    }
  }
}

void OverlapGrid::Query(uint32_t slot, uint32_t layers, std::vector<uint32_t>& out) const {
  const Slot& s = slots_[slot];
  const Aabb& box = s.box;
  const auto wanted = [layers](const Slot& other) { return (layers >> other.layer & 1u) != 0; };
  if (s.large) {
    for (uint32_t other = 0; other < slots_.size(); ++other) {
      if (other != slot && slots_[other].used && wanted(slots_[other]) &&
          Overlaps(box, slots_[other].box)) {
        out.push_back(other);
      }
    }
    return;
  }
  for (uint32_t k = 0; k < s.count; ++k) {
    const Cell& cell = cells_[s.listing(k).cell];
    if ((cell.layers & layers) == 0) continue;
    for (const LayerList& list : cell.lists) {
      if ((layers >> list.layer & 1u) == 0) continue;
      for (const Member& m : list.members) {
        // Two boxes sharing several columns meet in each; only the first shared one counts.
        if (m.slot == slot || cell.x != std::max(s.range.x0, m.range.x0) ||
            cell.z != std::max(s.range.z0, m.range.z0)) {
          continue;
        }
        if (Overlaps(box, slots_[m.slot].box)) out.push_back(m.slot);
      }
    }
  }
  for (uint32_t other : large_) {
    if (other != slot && wanted(slots_[other]) && Overlaps(box, slots_[other].box)) {
      out.push_back(other);
    }
  }
}

void OverlapGrid::QueryBox(const Aabb& box, uint32_t layers, std::vector<uint32_t>& out) const {
  const auto wanted = [layers](const Slot& other) { return (layers >> other.layer & 1u) != 0; };
  Range range;
  if (!RangeOf(box, range)) {
    for (uint32_t other = 0; other < slots_.size(); ++other) {
      if (slots_[other].used && wanted(slots_[other]) && Overlaps(box, slots_[other].box)) {
        out.push_back(other);
      }
    }
    return;
  }
  for (int32_t x = range.x0; x <= range.x1; ++x) {
    for (int32_t z = range.z0; z <= range.z1; ++z) {
      const auto it = cellIndex_.find(KeyOf(x, z));
      if (it == cellIndex_.end()) continue;
      const Cell& cell = cells_[it->second];
      if ((cell.layers & layers) == 0) continue;
      for (const LayerList& list : cell.lists) {
        if ((layers >> list.layer & 1u) == 0) continue;
        for (const Member& m : list.members) {
          // Only the first column the two share counts.
          if (x != std::max(range.x0, m.range.x0) || z != std::max(range.z0, m.range.z0)) {
            continue;
          }
          if (Overlaps(box, slots_[m.slot].box)) out.push_back(m.slot);
        }
      }
    }
  }
  for (uint32_t other : large_) {
    if (wanted(slots_[other]) && Overlaps(box, slots_[other].box)) out.push_back(other);
  }
}

}  // namespace motorcade::physics_detail
