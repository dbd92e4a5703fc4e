#pragma once

namespace motorcade {

// The level's hard knocks that the player feels in the hand, as a short buzz of the phone.
enum class Knock {
  PresidentHit,  // a protestor or a wrecked guard reaches the president
  GuardWrecked,  // a guard takes its last hit
  CrashWall,     // a car drives into a crash wall
};

// Asks the engine's haptics for the knock's buzz in this frame.
void Buzz(Knock knock);

}  // namespace motorcade
