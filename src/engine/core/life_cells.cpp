#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/ref.h"

namespace motorcade::life_cells {
namespace {

// 4 KB of cells: the objects of a level's crowd, made one after another, share a few blocks.
constexpr std::size_t kCellsPerBlock = 1024;

struct Cells {
  std::vector<std::unique_ptr<std::uint32_t[]>> blocks;
  std::size_t usedInLast = kCellsPerBlock;
  // Cells of destroyed objects, the last given first: a level's objects, destroyed together
  // when it unloads, hand the next level's objects the same stretch of memory.
  std::vector<std::uint32_t*> free;
};

// Never destroyed: refs and tokens in objects that live until the program exits read their cells
// during its exit.
Cells& TheCells() {
  static auto* cells = new Cells;
  return *cells;
}

}  // namespace

std::uint32_t* Take() {
  Cells& cells = TheCells();
  if (!cells.free.empty()) {
    std::uint32_t* cell = cells.free.back();
    cells.free.pop_back();
    return cell;
  }
  if (cells.usedInLast == kCellsPerBlock) {
    // Generation 0 is a fresh cell's; no empty watch ever matches it (see LifeWatch).
    cells.blocks.push_back(std::make_unique<std::uint32_t[]>(kCellsPerBlock));
    cells.usedInLast = 0;
  }
  return &cells.blocks.back()[cells.usedInLast++];
}

void Give(std::uint32_t* cell) {
  ++*cell;
  // A cell whose generation has run out is never handed out again, so no old watch can ever
  // match a later object.
  if (*cell != std::numeric_limits<std::uint32_t>::max()) TheCells().free.push_back(cell);
}

}  // namespace motorcade::life_cells
