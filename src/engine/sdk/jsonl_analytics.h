#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/sdk/analytics_sdk.h"
#include "engine/sdk/jsonl_file.h"

namespace motorcade {

// The analytics service of a desktop or headless run: every call becomes one JSON line of
// `analytics.jsonl` in the data folder (format in docs/sdk.md). Events wait in memory, as a
// mobile analytics service buffers them, and go to the file on Flush, so a crash loses at most
// the events reported since the last Flush. Destruction writes whatever is still waiting.
class JsonlAnalytics final : public AnalyticsSdk {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  // Throws std::runtime_error naming the file when the data folder cannot be written.
  explicit JsonlAnalytics(const std::filesystem::path& dataFolder,
                          Durability durability = Durability::kProgramCrash);
  ~JsonlAnalytics() override;

  void ReportEvent(const std::string& name, const SdkParams& params) override;
  void Flush() override;

  [[nodiscard]] const std::filesystem::path& path() const { return file_.path(); }

 private:
  std::string Line(const char* op, const std::string& name, const SdkParams& params);
  void WritePending();

  JsonlFile file_;
  int64_t seq_ = 0;
  std::string pending_;  // serialised lines not yet taken by the file
};

}  // namespace motorcade
