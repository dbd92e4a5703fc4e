#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/sdk/jsonl_file.h"
#include "engine/sdk/social_sdk.h"

namespace motorcade {

// The social-network service of a desktop or headless run: every call becomes one JSON line of
// `social.jsonl` in the data folder (format in docs/sdk.md), written at once since the service
// has no flush. Initialisation finishes inside Init, so its callback runs before Init returns.
class JsonlSocial final : public SocialSdk {
 public:
  static constexpr const char* kFileName = "social.jsonl";

  // Throws std::runtime_error naming the file when the data folder cannot be written.
  explicit JsonlSocial(const std::filesystem::path& dataFolder,
                       Durability durability = Durability::kProgramCrash);

  // Each level scene initialises the service again: the new callbacks replace the old ones (whose
  // owner may be gone) and the initialisation-finished callback runs once per Init.
  void Init(InitCallback onInitialised, VisibilityCallback onVisibility) override;
  [[nodiscard]] bool IsInitialized() const override { return initialised_; }
  void ActivateApp() override;
  void SetAutoLogAppEventsEnabled(bool enabled) override;
  void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                   const SdkParams& params) override;
  void NotifyVisibility(bool isGameShown) override;

  [[nodiscard]] const std::filesystem::path& path() const { return file_.path(); }

 private:
  nlohmann::ordered_json Line(const char* op);
  void Write(const nlohmann::ordered_json& line);

  JsonlFile file_;
  int64_t seq_ = 0;
  bool initialised_ = false;
  VisibilityCallback onVisibility_;
  std::string pending_;  // lines a failed write left behind; sent before the next line
};

}  // namespace motorcade
