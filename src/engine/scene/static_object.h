#pragma once

namespace motorcade {

class GameObject;

// Whether nothing moves `object`: neither it nor any of its ancestors holds a component that may
// move its object (Component::leavesObjectStill), such as a rigid body, an animation or a game
// behaviour. The street, its buildings, kerbs and lines are static; a car and everything on it
// is not. The renderer batches static shapes once per scene load and never reads their poses
// again, so a component that moves an object it does not sit on (or above) breaks the rule: the
// content test of static objects plays every level to catch that.
[[nodiscard]] bool IsStatic(const GameObject& object);

}  // namespace motorcade
