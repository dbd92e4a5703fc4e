#include "effects/knock_buzz.h"

#include "engine/core/engine.h"

namespace motorcade {

void Buzz(Knock knock) {
  // Milliseconds: a tap for a hit, longer for a lost car, longest for the wall.
  int ms = 0;
  switch (knock) {
    case Knock::PresidentHit:
      ms = 40;
      break;
    case Knock::GuardWrecked:
      ms = 60;
      break;
    case Knock::CrashWall:
      ms = 90;
      break;
  }
  if (Engine::HasCurrent()) Engine::Current().haptics().Buzz(ms);
}

}  // namespace motorcade
