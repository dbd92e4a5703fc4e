#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace motorcade {

// The folder of authored content. Files are named by paths relative to it ("scenes/Level1.json");
// a name that would leave the folder (absolute, or with "..") is refused.
class ContentFolder {
 public:
  explicit ContentFolder(std::filesystem::path root) : root_(std::move(root)) {}

  [[nodiscard]] const std::filesystem::path& root() const { return root_; }

  // The canonical spelling of a relative file name ("a/./b.json" -> "a/b.json"), or an empty
  // string when the name is not a plain relative path inside the folder.
  [[nodiscard]] static std::string Normalise(const std::string& name);
  [[nodiscard]] bool Exists(const std::string& name) const;
  // Reads and parses a file; throws ContentError when it cannot be read or is not JSON.
  [[nodiscard]] nlohmann::json Read(const std::string& name) const;
  // Parses text that claims to be the file `name` (line and column on a parse error).
  [[nodiscard]] static nlohmann::json Parse(const std::string& name, const std::string& text);
  // Every .json file below `folder`, sorted, as names relative to the content folder.
  [[nodiscard]] std::vector<std::string> ListJson(const std::string& folder) const;

 private:
  std::filesystem::path root_;
};

}  // namespace motorcade
