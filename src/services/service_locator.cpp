/*
 * Keeps the type-independent half of the service table: Register ends in Store, while Resolve
 * starts at Find and reaches ThrowInvalidConversion when the cast yields nothing.
 */
#include "services/service_locator.h"

#include <cxxabi.h>

#include <cstdlib>

namespace motorcade {

std::string DemangledTypeName(std::type_index type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // Copied before the free below, since __cxa_demangle allocates its result with malloc; on
  // failure the mangled name is used.
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return name;
}

std::unordered_map<std::type_index, ServiceLocator::Entry>& ServiceLocator::Table() {
  static std::unordered_map<std::type_index, Entry> table;
  return table;
}

void ServiceLocator::Reset() {
  Table().clear();
}

void ServiceLocator::Store(std::type_index key, Entry entry) {
  // Entry has no default constructor, because std::type_index has none, so operator[] would not
  // compile here.
  Table().insert_or_assign(key, std::move(entry));
}

const ServiceLocator::Entry& ServiceLocator::Find(std::type_index key) {
  const auto& table = Table();
  const auto found = table.find(key);
  if (found == table.end()) {
    throw ServiceNotFoundError("no service is registered under type '" + DemangledTypeName(key) +
                               "'");
  }
  return found->second;
}

void ServiceLocator::ThrowInvalidConversion(std::type_index key, const Entry& entry) {
  throw InvalidServiceConversionError(
      "the service registered under type '" + DemangledTypeName(key) + "' is a '" +
      DemangledTypeName(entry.objectType) + "', which is not a '" + DemangledTypeName(key) + "'");
}

}  // namespace motorcade
