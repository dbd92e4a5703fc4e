#pragma once

#include <functional>
#include <string>
#include <vector>

namespace motorcade {

class Scene;

// The scenes of the build in build order. Each entry knows how to fill a fresh Scene.
class SceneList {
 public:
  using Builder = std::function<void(Scene&)>;

  struct Entry {
    std::string name;
    Builder build;
  };

  void Add(std::string name, Builder build) { entries_.push_back({std::move(name), std::move(build)}); }
  void Clear() { entries_.clear(); }
  [[nodiscard]] int count() const { return static_cast<int>(entries_.size()); }
  [[nodiscard]] const Entry& at(int buildIndex) const { return entries_.at(static_cast<std::size_t>(buildIndex)); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace motorcade
