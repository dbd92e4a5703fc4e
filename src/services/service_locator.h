#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace motorcade {

// Resolve found no entry for the type asked for.
class ServiceNotFoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Resolve found an entry whose object is not of the type it was registered under.
class InvalidServiceConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A process-wide table of shared services, one per type, for code that needs a service without a
// global instance of its own. The key is the type named at the call, never the object's own type:
//
//   ServiceLocator::Register<AudioMixer>(mixer);       // mixer: std::shared_ptr<StudioMixer>
//   auto audio = ServiceLocator::Resolve<AudioMixer>();  // found
//   ServiceLocator::Resolve<StudioMixer>();               // ServiceNotFoundError
//
// Entries hold shared pointers: an entry keeps its object alive for as long as it is registered,
// so a resolved service can never dangle, and the table never destroys an object someone else
// still holds. An object owned elsewhere can be registered through a non-owning alias
// (std::shared_ptr<U>(std::shared_ptr<void>(), ptr)), which the caller must unregister in time.
// Main thread only: the table has no lock.
class ServiceLocator {
 public:
  ServiceLocator() = delete;

  // Stores `instance` under T, replacing any earlier entry for T. `instance` may be of any type,
  // and empty; whether it is a T is checked when it is resolved.
  template <class T, class U>
  static void Register(std::shared_ptr<U> instance);
  // Stores an entry with no object under T.
  template <class T>
  static void Register(std::nullptr_t) {
    Register<T>(std::shared_ptr<T>());
  }

  // The object registered under T as a T, or an empty pointer for an entry with no object.
  // Throws ServiceNotFoundError when T has no entry and InvalidServiceConversionError when the
  // object is not a T (neither of type T nor derived from it). Changes nothing.
  template <class T>
  [[nodiscard]] static std::shared_ptr<T> Resolve();

  // Removes every entry.
  static void Reset();

 private:
  // Turns the stored object into a pointer to its T part, or an empty pointer when it is no T.
  // Made at Register time, when the object's static type is still known.
  using Caster = std::shared_ptr<void> (*)(const std::shared_ptr<void>& object);

  struct Entry {
    std::shared_ptr<void> object;
    Caster toKeyType;
    std::type_index objectType;  // the object's dynamic type, for the error message
  };

  template <class T, class U>
  static std::shared_ptr<void> CastTo(const std::shared_ptr<void>& object);

  // Created on first use and kept to the end of the process: it belongs to no scene.
  static std::unordered_map<std::type_index, Entry>& Table();
  static void Store(std::type_index key, Entry entry);
  // The entry under `key`; throws ServiceNotFoundError when there is none.
  static const Entry& Find(std::type_index key);
  [[noreturn]] static void ThrowInvalidConversion(std::type_index key, const Entry& entry);
};

// The readable name of a C++ type ("motorcade::AudioMixer"), for messages.
[[nodiscard]] std::string DemangledTypeName(std::type_index type);

template <class T, class U>
std::shared_ptr<void> ServiceLocator::CastTo(const std::shared_ptr<void>& object) {
  auto typed = std::static_pointer_cast<U>(object);
  if constexpr (std::is_convertible_v<U*, T*>) {
    return std::shared_ptr<T>(std::move(typed));
  } else if constexpr (std::is_polymorphic_v<U> && std::is_class_v<T>) {
    // Held through a base or another interface: the object's dynamic type decides.
    return std::dynamic_pointer_cast<T>(std::move(typed));
  } else {
    return nullptr;
  }
}

template <class T, class U>
void ServiceLocator::Register(std::shared_ptr<U> instance) {
  static_assert(!std::is_const_v<T> && !std::is_volatile_v<T> && !std::is_reference_v<T>,
                "register services under an unqualified type");
  static_assert(!std::is_const_v<U>, "a service is registered as a mutable object");
  std::type_index objectType = typeid(U);
  if constexpr (std::is_polymorphic_v<U>) {
    if (instance) objectType = typeid(*instance);
  }
  Store(typeid(T), Entry{std::move(instance), &CastTo<T, U>, objectType});
}

template <class T>
std::shared_ptr<T> ServiceLocator::Resolve() {
  const Entry& entry = Find(typeid(T));
  if (!entry.object) return nullptr;
  std::shared_ptr<void> asT = entry.toKeyType(entry.object);
  if (!asT) ThrowInvalidConversion(typeid(T), entry);
  return std::static_pointer_cast<T>(std::move(asT));
}

}  // namespace motorcade
