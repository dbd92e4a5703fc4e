#pragma once

#include <memory>

namespace motorcade {

// Liveness of an engine object. The object owns the only strong reference; every Ref holds a
// weak one, so a Ref reads empty from the moment its object is destroyed.
class LifeToken {
 public:
  LifeToken() : alive_(std::make_shared<char>(0)) {}
  LifeToken(const LifeToken&) : LifeToken() {}  // a copy is a new object with a life of its own
  LifeToken& operator=(const LifeToken&) { return *this; }

  void Expire() { alive_.reset(); }
  [[nodiscard]] bool Alive() const { return alive_ != nullptr; }
  [[nodiscard]] std::weak_ptr<const char> Watch() const { return alive_; }

 private:
  std::shared_ptr<char> alive_;
};

// Non-owning reference to a scene object or a component. It reads as empty once its target has
// been destroyed; it never converts implicitly to a raw pointer.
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
  [[nodiscard]] T* get() const { return watch_.expired() ? nullptr : target_; }
  [[nodiscard]] explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  void reset() {
    target_ = nullptr;
    watch_.reset();
  }

  // Two refs are equal when they name the same live target (two empty refs are equal).
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* target_ = nullptr;
  std::weak_ptr<const char> watch_;
};

}  // namespace motorcade
