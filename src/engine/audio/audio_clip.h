#pragma once

#include <string>

namespace motorcade {

// A sound asset: shared by every source that plays it (std::shared_ptr<const AudioClip>).
struct AudioClip {
  std::string name;
  std::string path;  // sound file, relative to content/
  float length = 0;  // seconds
};

}  // namespace motorcade
