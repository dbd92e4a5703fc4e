#include "engine/animation/parameter_name.h"

#include <functional>
#include <mutex>
#include <set>

namespace motorcade {

const std::string& ParameterName::Intern(std::string_view text) {
  // Never destroyed: a name may be read while statics go at exit. Scenes may load on any thread.
  struct Table {
    std::mutex mutex;
    std::set<std::string, std::less<>> names;  // its nodes stay where they are
  };
  static auto* table = new Table;
  const std::lock_guard lock(table->mutex);
  if (const auto it = table->names.find(text); it != table->names.end()) return *it;
  return *table->names.emplace(text).first;
}

}  // namespace motorcade
