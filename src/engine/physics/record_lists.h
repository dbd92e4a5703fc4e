#pragma once

// The world's lists of records it visits each step, kept in creation order.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace motorcade::physics_detail {

// Brings the entries listed since the last visit into `list`, in creation order. Of the list's
// own entries only a few are read, by a binary search for each joining one: a crowd of thousands
// gains a few limbs in a step, and a merge comparing every entry read all of their records.
template <class Entry>
void ListJoining(std::vector<Entry*>& list, std::vector<Entry*>& joining) {
  if (joining.empty()) return;
  const auto byId = [](const Entry* a, const Entry* b) { return a->id < b->id; };
  std::sort(joining.begin(), joining.end(), byId);
  std::size_t end = list.size();  // the old entries not yet moved up are [0, end)
  list.resize(end + joining.size());
  // From the back: the old entries after a joining one's place move up by the number of
  // joining entries up to it, and it takes the gap.
  for (std::size_t j = joining.size(); j-- > 0;) {
    Entry* entry = joining[j];
    const auto at = std::lower_bound(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(end),
                                     entry, byId);
    const auto last = list.begin() + static_cast<std::ptrdiff_t>(end);
    std::move_backward(at, last, last + static_cast<std::ptrdiff_t>(j + 1));
    *(at + static_cast<std::ptrdiff_t>(j)) = entry;
    end = static_cast<std::size_t>(at - list.begin());
  }
  joining.clear();
}

}  // namespace motorcade::physics_detail
