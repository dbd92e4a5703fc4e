#pragma once

#include <string>

#include "engine/sdk/sdk_params.h"

namespace motorcade {

// The mobile analytics service: named events with parameters, buffered until flushed.
class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;
  virtual void ReportEvent(const std::string& name, const SdkParams& params) = 0;
  // Sends the buffered events now.
  virtual void Flush() = 0;
};

}  // namespace motorcade
