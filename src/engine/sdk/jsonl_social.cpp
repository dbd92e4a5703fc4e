/*
 * Turns each call into a numbered JSON line and tries to write it immediately. Line takes the
 * number and Write sends the text, so a line must be written before the next is started to keep
 * the file in order. Init and NotifyVisibility write first and call back afterwards.
 */
#include "engine/sdk/jsonl_social.h"

#include <utility>

namespace motorcade {

JsonlSocial::JsonlSocial(const std::filesystem::path& dataFolder, Durability durability)
    : file_(dataFolder, kFileName, durability) {}

void JsonlSocial::Init(InitCallback onInitialised, VisibilityCallback onVisibility) {
  Write(Line("init"));
  // Stored before the callback runs, so calls it makes to this object already see the new state.
  onVisibility_ = std::move(onVisibility);
  initialised_ = true;
  // Called last: the callback usually activates the app, and those lines follow this one.
  if (onInitialised) onInitialised();
}

void JsonlSocial::ActivateApp() {
  Write(Line("activate"));
}

void JsonlSocial::SetAutoLogAppEventsEnabled(bool enabled) {
  auto line = Line("autolog");
  line["enabled"] = enabled;
  Write(line);
}

void JsonlSocial::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                              const SdkParams& params) {
  auto line = Line("app_event");
  line["name"] = name;
  // A missing value and a non-finite one both become null, so the key is present either way.
  line["valueToSum"] = valueToSum ? FloatToJson(*valueToSum) : nullptr;
  line["params"] = ParamsToJson(params);
  Write(line);
}

void JsonlSocial::NotifyVisibility(bool isGameShown) {
  auto line = Line("visibility");
  line["shown"] = isGameShown;
  Write(line);
  // A copy: the callback may initialise the service again and so replace onVisibility_.
  if (auto callback = onVisibility_) callback(isGameShown);
}

nlohmann::ordered_json JsonlSocial::Line(const char* op) {
  nlohmann::ordered_json line;
  line["seq"] = ++seq_;
  line["time"] = UtcNowIso8601();
  line["op"] = op;
  return line;
}

void JsonlSocial::Write(const nlohmann::ordered_json& line) {
  // Joins behind any unwritten tail, so a half-written line is completed before this one begins.
  pending_ += ToJsonLine(line);
  pending_.erase(0, file_.Append(pending_));
}

}  // namespace motorcade
