#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/sdk/sdk_params.h"

namespace motorcade {

// How far a written line is kept when something goes wrong after the write.
enum class Durability {
  // The line reaches the operating system: it survives a crash of the program, not a power loss.
  kProgramCrash,
  // The line is also forced to the disk (fdatasync) at every write: survives a power loss, at the
  // cost of a disk round trip per write.
  kPowerLoss,
};

// An append-only file of JSON lines in a data folder, written with plain write(2) calls so that a
// whole batch of lines goes to the operating system in one call.
class JsonlFile {
 public:
  // Creates `folder` when missing and opens `folder / fileName` for appending. Throws
  // std::runtime_error naming the folder or the file when either cannot be made writable.
  JsonlFile(const std::filesystem::path& folder, const std::string& fileName,
            Durability durability);
  ~JsonlFile();
  JsonlFile(const JsonlFile&) = delete;
  JsonlFile& operator=(const JsonlFile&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  // Writes as much of `bytes` as the system takes and returns how many bytes were written; a
  // failure (disk full, I/O error) stops early and is reported once on stderr until a write
  // succeeds again. Never throws: the game treats its SDKs as always accepting calls.
  std::size_t Append(std::string_view bytes);

 private:
  std::filesystem::path path_;
  Durability durability_;
  int fd_ = -1;
  bool failing_ = false;
};

// A float as a JSON float with its shortest decimal form (100 reads back as 100.0, 0.1f as 0.1).
// JSON has no NaN or infinity: those are written as null.
[[nodiscard]] nlohmann::ordered_json FloatToJson(float value);

// The parameters as a JSON object in their order: ints as JSON integers, floats as JSON floats
// (100 reads back as 100.0, 0.1f as 0.1) and text as strings.
[[nodiscard]] nlohmann::ordered_json ParamsToJson(const SdkParams& params);

// The wall clock now, as ISO-8601 UTC with milliseconds ("2024-05-01T09:30:12.345Z").
[[nodiscard]] std::string UtcNowIso8601();

// `line` as one line of text with its newline. Its floats, taken for 32-bit floats, are written
// as the float's shortest decimal (FloatJsonText). Invalid UTF-8 in the text is replaced
// (U+FFFD) instead of failing the whole call.
[[nodiscard]] std::string ToJsonLine(const nlohmann::ordered_json& line);

}  // namespace motorcade
