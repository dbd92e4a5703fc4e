#pragma once

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

namespace motorcade {

class Animator;

namespace animation_detail {
// Tells `owner` (may be null) that one of its lists may be written: an animator asleep in the
// animation system wakes, so that it sees the change in its next animation phase.
void ListWritten(Animator* owner);
}  // namespace animation_detail

// A list that makes up an animator's machine (its states, its transitions), read and written
// like a vector. Every access that could write it (a non-const element, iterator or data
// pointer, growing, shrinking, assigning) first wakes the animator that owns it, if it sleeps:
// a machine with nothing to advance is not visited in the frames between, and is told instead.
// A reference kept from such an access and written in a later frame is not seen: access the
// list again to write it.
template <class T>
class MachineList {
 public:
  using value_type = T;
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  MachineList() = default;
  MachineList(std::initializer_list<T> items) : items_(items) {}
  // A copy has no owner: the owner is the animator whose member the list is.
  MachineList(const MachineList& other) : items_(other.items_) {}
  MachineList& operator=(const MachineList& other) {
    Written();
    if (this != &other) items_ = other.items_;
    return *this;
  }
  MachineList& operator=(std::initializer_list<T> items) {
    Written();
    items_ = items;
    return *this;
  }
  MachineList& operator=(std::vector<T> items) {
    Written();
    items_ = std::move(items);
    return *this;
  }

  [[nodiscard]] std::size_t size() const { return items_.size(); }
  [[nodiscard]] bool empty() const { return items_.empty(); }
  [[nodiscard]] const T* data() const { return items_.data(); }
  const T& operator[](std::size_t i) const { return items_[i]; }
  const T& front() const { return items_.front(); }
  const T& back() const { return items_.back(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  [[nodiscard]] const std::vector<T>& items() const { return items_; }

  T* data() { return Written(), items_.data(); }
  T& operator[](std::size_t i) { return Written(), items_[i]; }
  T& front() { return Written(), items_.front(); }
  T& back() { return Written(), items_.back(); }
  iterator begin() { return Written(), items_.begin(); }
  iterator end() { return Written(), items_.end(); }
  void push_back(const T& item) {
    Written();
    items_.push_back(item);
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    Written();
    return items_.emplace_back(std::forward<Args>(args)...);
  }
  void clear() {
    Written();
    items_.clear();
  }

 private:
  friend class Animator;
  void Written() const { animation_detail::ListWritten(owner_); }

  std::vector<T> items_;
  Animator* owner_ = nullptr;
};

}  // namespace motorcade
