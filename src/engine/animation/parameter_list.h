#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/animation/machine_list.h"
#include "engine/animation/parameter_name.h"

namespace motorcade {

struct AnimatorParameter {
  ParameterName name;
  bool value = false;  // the value at the start
};

// An animator's parameters, in order, read and written like a vector of them (indexes, pointer
// iterators, push_back, clear, assignment from a brace list). Up to kInline of them are kept
// inside the list itself, and so inside the animator that holds it: setting a parameter or
// testing the machine then reads them at a fixed place in the animator's own memory, which the
// processor can fetch together with the animator, instead of in a block of their own that it
// can ask for only once the animator's pointer to it has arrived. A longer list keeps all its
// parameters on the heap. Like the machine's other lists (MachineList), every access that could
// write it first wakes the animator that owns it, if it sleeps.
class ParameterList {
 public:
  static constexpr std::size_t kInline = 8;
  using value_type = AnimatorParameter;
  using iterator = AnimatorParameter*;
  using const_iterator = const AnimatorParameter*;

  ParameterList() = default;
  ParameterList(std::initializer_list<AnimatorParameter> items) {
    Assign(items.begin(), items.size());
  }
  // A copy has no owner: the owner is the animator whose member the list is.
  ParameterList(const ParameterList& other) { Assign(other.data(), other.size()); }
  ParameterList& operator=(const ParameterList& other) {
    Written();
    if (this != &other) Assign(other.data(), other.size());
    return *this;
  }
  ParameterList& operator=(std::initializer_list<AnimatorParameter> items) {
    Written();
    Assign(items.begin(), items.size());
    return *this;
  }
  ParameterList& operator=(const std::vector<AnimatorParameter>& items) {
    Written();
    Assign(items.data(), items.size());
    return *this;
  }

  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  // Where the parameters are: the same place for as long as the list stays within kInline.
  [[nodiscard]] AnimatorParameter* data() { return Written(), Items(); }
  [[nodiscard]] const AnimatorParameter* data() const {
    return spilled_ ? heap_.data() : inline_.data();
  }
  AnimatorParameter& operator[](std::size_t i) { return data()[i]; }
  const AnimatorParameter& operator[](std::size_t i) const { return data()[i]; }
  iterator begin() { return data(); }
  iterator end() { return data() + size_; }
  [[nodiscard]] const_iterator begin() const { return data(); }
  [[nodiscard]] const_iterator end() const { return data() + size_; }

  void push_back(const AnimatorParameter& item) {
    Written();
    if (!spilled_ && size_ == kInline) {
      heap_.assign(inline_.begin(), inline_.end());
      spilled_ = true;
    }
    if (spilled_) {
      heap_.push_back(item);
    } else {
      inline_[size_] = item;
    }
    ++size_;
  }
  void clear() {
    Written();
    heap_.clear();
    spilled_ = false;
    size_ = 0;
  }

 private:
  friend class Animator;
  // The parameters for the owner's own writes, which wake it themselves where they must.
  [[nodiscard]] AnimatorParameter* Items() { return spilled_ ? heap_.data() : inline_.data(); }
  void Written() const { animation_detail::ListWritten(owner_); }

  // `items` never lie in this list (self-assignment is caught before).
  void Assign(const AnimatorParameter* items, std::size_t count) {
    if (count > kInline) {
      heap_.assign(items, items + count);
      spilled_ = true;
    } else {
      std::copy(items, items + count, inline_.begin());
      heap_.clear();
      spilled_ = false;
    }
    size_ = static_cast<uint32_t>(count);
  }

  // The count and the flag first: in an animator they end the line before the parameters.
  uint32_t size_ = 0;
  bool spilled_ = false;
  std::array<AnimatorParameter, kInline> inline_{};
  std::vector<AnimatorParameter> heap_;  // every parameter, once there are more than kInline
  Animator* owner_ = nullptr;
};

}  // namespace motorcade
