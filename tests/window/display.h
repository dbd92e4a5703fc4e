#pragma once

#include <cstdlib>

namespace motorcade {

// The window tests need an X or Wayland display; scripts/test.sh gives them a virtual one.
inline bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace motorcade
