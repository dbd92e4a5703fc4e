#pragma once

#include "engine/scene/component.h"

namespace motorcade {

// A scene's anchor for the service registry. It has no behaviour of its own: its creation and
// frame steps are empty.
class ServicesBinder final : public Component {
 protected:
  void OnCreate() override {}
  void OnFrame() override {}
};

}  // namespace motorcade
