/*
 * Turns each call into a JSON line held in pending_, which reaches the file only through
 * WritePending, on Flush or destruction.
 */
#include "engine/sdk/jsonl_analytics.h"

namespace motorcade {

JsonlAnalytics::JsonlAnalytics(const std::filesystem::path& dataFolder, Durability durability)
    : file_(dataFolder, kFileName, durability) {}

JsonlAnalytics::~JsonlAnalytics() {
  WritePending();
}

void JsonlAnalytics::ReportEvent(const std::string& name, const SdkParams& params) {
  pending_ += Line("event", name, params);
}

void JsonlAnalytics::Flush() {
  // The flush line follows the events it sends, so the file shows where each batch ended.
  pending_ += Line("flush", "", {});
  WritePending();
}

std::string JsonlAnalytics::Line(const char* op, const std::string& name, const SdkParams& params) {
  nlohmann::ordered_json line;
  // Numbering starts at 1 in each instance, so a file appended to by several runs repeats numbers.
  line["seq"] = ++seq_;
  line["time"] = UtcNowIso8601();
  line["op"] = op;
  line["name"] = name;
  line["params"] = ParamsToJson(params);
  return ToJsonLine(line);
}

void JsonlAnalytics::WritePending() {
  if (pending_.empty()) return;
  // A short write leaves the tail waiting, so the next Flush continues the same line.
  pending_.erase(0, file_.Append(pending_));
}

}  // namespace motorcade
