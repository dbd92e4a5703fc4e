#pragma once

#include <string_view>

#include "engine/scene/component.h"

namespace motorcade {

class Guard;

// Static helpers over the hub's guard and slot lists.
class GuardManager : public Component {
 public:
  static void PlaceGuards(Guard& guard);
  static void FindPositionsForGuards();
  static void SetBarWidths();
  static int GetNumFromString(std::string_view str);
};

}  // namespace motorcade
