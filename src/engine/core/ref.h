#pragma once

#include <cstdint>
#include <type_traits>

namespace motorcade {

// Liveness cells: one 32-bit generation per live engine object, handed out side by side from
// blocks in the order objects are made, so a loop over a crowd checks its references in one
// stretch of memory. A cell's generation moves on when its object is destroyed; the cell then
// serves a later object, and a watch taken of the old one no longer matches.
namespace life_cells {
// A cell for a new object (its generation is the one a watch must match).
std::uint32_t* Take();
// The cell of a destroyed object: its generation moves on, and it serves again.
void Give(std::uint32_t* cell);
}  // namespace life_cells

// What a Ref checks: its target's cell and the generation the cell had while the target lived.
// An empty watch names a cell no object ever holds, so the check needs no test for null.
class LifeWatch {
 public:
  LifeWatch() = default;

  [[nodiscard]] bool Expired() const { return *cell_ != generation_; }

 private:
  friend class LifeToken;
  static constexpr std::uint32_t kNoObject = 0;

  LifeWatch(const std::uint32_t* cell, std::uint32_t generation)
      : cell_(cell), generation_(generation) {}

  const std::uint32_t* cell_ = &kNoObject;
  std::uint32_t generation_ = kNoObject + 1;
};

// Liveness of an engine object: it holds the object's cell until the object is destroyed.
class LifeToken {
 public:
  LifeToken() : cell_(life_cells::Take()) {}
  LifeToken(const LifeToken&) : LifeToken() {}  // a copy is a new object with a life of its own
  LifeToken& operator=(const LifeToken&) { return *this; }
  ~LifeToken() { Expire(); }

  void Expire() {
    if (cell_ == nullptr) return;
    life_cells::Give(cell_);
    cell_ = nullptr;
  }
  [[nodiscard]] bool Alive() const { return cell_ != nullptr; }
  [[nodiscard]] LifeWatch Watch() const {
    return cell_ != nullptr ? LifeWatch(cell_, *cell_) : LifeWatch();
  }

 private:
  std::uint32_t* cell_;
};

// Non-owning reference to a scene object or a component. It reads as empty once its target has
// been destroyed; it never converts implicitly to a raw pointer. Copying one copies two words.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): `ref = nullptr` clears it
  // Any engine object exposes its LifeToken through `lifeToken()`.
  Ref(T* target) {  // NOLINT(google-explicit-constructor)
    if (target != nullptr) {
      target_ = target;
      watch_ = target->lifeToken().Watch();
    }
  }
  Ref(T& target) : Ref(&target) {}  // NOLINT(google-explicit-constructor)

  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : Ref(other.get()) {}  // NOLINT(google-explicit-constructor)

  // The target, or nullptr once it has been destroyed.
  [[nodiscard]] T* get() const { return watch_.Expired() ? nullptr : target_; }
  [[nodiscard]] explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  void reset() {
    target_ = nullptr;
    watch_ = LifeWatch();
  }

  // Two refs are equal when they name the same live target (two empty refs are equal).
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* target_ = nullptr;
  LifeWatch watch_;
};

}  // namespace motorcade
