#pragma once

#include "engine/math/vec.h"

namespace motorcade {

class Button;
class GameObject;
class Scene;

// The object of the topmost drawn graphic (Image or Text) whose rectangle contains `point`
// (screen pixels), or nullptr. Graphics draw in hierarchy order, depth first, so later ones lie
// on top. A graphic counts when its component is active and enabled and a raycast target, its
// object has a RectTransform and its colour's alpha is above 0.
[[nodiscard]] GameObject* GraphicAt(Scene& scene, Vec2 point);

// The button that a press at `point` lands on: the nearest Button on the topmost graphic's
// object or its ancestors, when it is active, enabled and interactable. Otherwise nullptr.
[[nodiscard]] Button* ButtonAt(Scene& scene, Vec2 point);

}  // namespace motorcade
