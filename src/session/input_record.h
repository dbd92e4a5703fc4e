#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/input.h"

namespace motorcade {

// A stored value as the run began, so a replay starts from the same store.
using StoredValue = std::variant<int32_t, float>;

// Everything needed to play a run again bit for bit: the settings, the store as it was at the
// start, every frame's input, and the end state the run reached.
struct InputRecord {
  static constexpr int kVersion = 1;
  // The frame times a run takes, in seconds, from the command line and from a record alike.
  static constexpr double kShortestFrame = 0.0001;
  static constexpr double kLongestFrame = 1.0;

  uint32_t seed = 1;
  float dt = 1.0f / 60.0f;
  int level = -1;  // build index the run started in; -1: as a fresh launch would
  int levels = 1;  // levels played
  bool buy = false;
  std::map<std::string, StoredValue> initialStore;
  std::vector<FrameInput> frames;
  std::string endHash;  // hash of the end state, as hex
};

// A file that cannot be read as an input record: names the file, the line and what is wrong.
class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// JSON lines: a header object, one object per frame, and an end object (docs/run.md).
void WriteInputRecord(const std::filesystem::path& file, const InputRecord& record);
// The same lines to an open stream; the caller checks the stream afterwards.
void WriteInputRecord(std::ostream& out, const InputRecord& record);
InputRecord ReadInputRecord(const std::filesystem::path& file);

nlohmann::json FrameToJson(const FrameInput& frame);
FrameInput FrameFromJson(const nlohmann::json& json);

}  // namespace motorcade
