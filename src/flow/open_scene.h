#pragma once

#include <string>

#include "engine/scene/component.h"

namespace motorcade {

// Scene loads offered as button and animation-event actions.
class OpenScene : public Component {
 public:
  bool lost = false;  // `Lost` has started its sequence

  void openScene(int scene);
  static void _openScene(int scene);
  void Restart();
  void NextLevel();
  static void _NextLevel();
  void Lost();
  void Win();
  Sequence WaitForIt(std::string what, float wait);
};

}  // namespace motorcade
