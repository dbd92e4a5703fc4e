#pragma once

namespace motorcade {

// The clock of a player's loop. The game advances in fixed ticks of 1/60 s, taken from the real
// time that passes between drawn frames: a 30 Hz screen takes two ticks a frame, a 60 Hz one
// one, a 120 Hz one one every other frame, so the game plays the same on each and never takes a
// long step. A frame takes at most kMaxTicksPerFrame ticks; time beyond that is dropped, so on
// a machine too slow for it the game slows down rather than stepping further at once.
class TickClock {
 public:
  static constexpr double kTickSeconds = 1.0 / 60.0;
  static constexpr int kMaxTicksPerFrame = 4;

  // The ticks due for a drawn frame that began `realSeconds` after the one before it.
  [[nodiscard]] int Advance(double realSeconds);
  // Forgets the time gathered so far: after a pause, the game goes on from where it stopped.
  void Restart() { owed_ = kStartOwed; }

 private:
  // Half a tick owed at the start, so that frames close to a whole number of ticks stay clear
  // of a tick's edge and their jitter never turns one tick into none and two.
  static constexpr double kStartOwed = 0.5 * kTickSeconds;
  double owed_ = kStartOwed;
};

}  // namespace motorcade
