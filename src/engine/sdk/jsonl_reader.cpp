/*
 * Parses a whole file of JSON lines into memory, or throws at the first bad line and returns
 * nothing.
 */
#include "engine/sdk/jsonl_reader.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace motorcade {

std::vector<nlohmann::ordered_json> ReadJsonLines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot open '" + path.string() + "': " + std::strerror(errno));
  }
  std::vector<nlohmann::ordered_json> lines;
  std::string text;
  // Blank lines still advance the number, so errors point at the real line. A last line cut off
  // midway is read too and fails as malformed.
  for (int number = 1; std::getline(in, text); ++number) {
    // Includes \r, so an empty line ending in CRLF counts as blank.
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    const std::string where = path.string() + ":" + std::to_string(number) + ": ";
    nlohmann::ordered_json line;
    try {
      line = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
      throw std::runtime_error(where + "malformed JSON: " + e.what());
    }
    if (!line.is_object()) {
      throw std::runtime_error(where + "expected a JSON object, found " + line.type_name());
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace motorcade
