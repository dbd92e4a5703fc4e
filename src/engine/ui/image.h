#pragma once

#include "engine/math/color.h"
#include "engine/scene/component.h"

namespace motorcade {

// A filled rectangle drawn in its object's RectTransform. Disabling the component stops the
// drawing (and its hits) while the object stays active.
class Image : public Component {
 public:
  Color color;  // 0..1 per channel; alpha 0 is invisible, a value above 1 draws as 1
};

}  // namespace motorcade
