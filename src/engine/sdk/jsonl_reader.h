#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

namespace motorcade {

// Every line of a JSON-lines file as a JSON object, keys in file order; blank lines are skipped.
// Throws std::runtime_error "<file>:<line>: ..." for a line that is not a JSON object, and names
// the file when it cannot be opened.
[[nodiscard]] std::vector<nlohmann::ordered_json> ReadJsonLines(const std::filesystem::path& path);

}  // namespace motorcade
