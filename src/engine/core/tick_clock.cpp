#include "engine/core/tick_clock.h"

#include <cmath>

namespace motorcade {
namespace {

// Displays refresh at whole multiples of half a tick (120, 60, 40, 30 Hz); a frame time that
// close to one is the display's rate, measured with the loop's own jitter.
constexpr double kHalfTick = 0.5 * TickClock::kTickSeconds;
constexpr double kSnap = 0.0005;  // seconds

}  // namespace

int TickClock::Advance(double realSeconds) {
  if (!(realSeconds > 0)) return 0;  // also a NaN from a clock gone wrong
  const double halves = std::round(realSeconds / kHalfTick);
  if (halves >= 1 && std::fabs(realSeconds - halves * kHalfTick) <= kSnap)
    realSeconds = halves * kHalfTick;
  owed_ += realSeconds;
  int ticks = 0;
  // A hair under a whole tick counts as one: the sums of snapped frame times are not exact.
  while (ticks < kMaxTicksPerFrame && owed_ >= kTickSeconds * (1 - 1e-9)) {
    owed_ -= kTickSeconds;
    ++ticks;
  }
  if (owed_ >= kTickSeconds) owed_ = std::fmod(owed_, kTickSeconds);
  if (owed_ < 0) owed_ = 0;
  return ticks;
}

}  // namespace motorcade
