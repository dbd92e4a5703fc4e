// A player's loop takes fixed ticks from the real time: the same game on every refresh rate, no
// long steps, and a slow machine slows the game down rather than stepping it further at once.

#include "engine/core/tick_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace motorcade {
namespace {

struct RateCase {
  const char* name;
  double hz;
  double jitter;             // seconds, added and taken away on alternate frames
  std::vector<int> pattern;  // ticks of the first frames, then repeating
};

class TickClockRates : public ::testing::TestWithParam<RateCase> {};

TEST_P(TickClockRates, OneSecondOfFramesIsSixtyTicksInAnEvenPattern) {
  const RateCase& c = GetParam();
  TickClock clock;
  const int frames = static_cast<int>(c.hz);
  int total = 0;
  for (int i = 0; i < frames; ++i) {
    const double jitter = i % 2 == 0 ? c.jitter : -c.jitter;
    const int ticks = clock.Advance(1.0 / c.hz + jitter);
    EXPECT_EQ(ticks, c.pattern[static_cast<std::size_t>(i) % c.pattern.size()]) << "frame " << i;
    total += ticks;
  }
  EXPECT_EQ(total, 60);
}

INSTANTIATE_TEST_SUITE_P(Screens, TickClockRates,
                         ::testing::Values(RateCase{"Hz30", 30, 0, {2}},
                                           RateCase{"Hz60", 60, 0, {1}},
                                           RateCase{"Hz120", 120, 0, {1, 0}},
                                           // A loop's own timing wobbles around the display's rate.
                                           RateCase{"Hz60Jittery", 60, 0.0004, {1}},
                                           RateCase{"Hz30Jittery", 30, 0.003, {2}},
                                           RateCase{"Hz120Jittery", 120, 0.0004, {1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TickClock, OddRatesKeepTheGameAtSixtyTicksASecond) {
  for (const double hz : {50.0, 75.0, 90.0, 144.0}) {
    TickClock clock;
    int total = 0;
    for (int i = 0; i < static_cast<int>(hz) * 10; ++i) {
      const int ticks = clock.Advance(1.0 / hz);
      EXPECT_LE(ticks, 2) << hz << " Hz, frame " << i;
      total += ticks;
    }
    EXPECT_NEAR(total, 600, 1) << hz << " Hz";
  }
}

TEST(TickClock, SlowFramesTakeAFewTicksAtMostAndTheRestIsDropped) {
  TickClock clock;
  // Five frames a second: the game runs at a third of its speed, never in longer steps.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(clock.Advance(0.2), TickClock::kMaxTicksPerFrame);
  // A stall of a second is not made up afterwards.
  EXPECT_EQ(clock.Advance(1.0), TickClock::kMaxTicksPerFrame);
  EXPECT_EQ(clock.Advance(1.0 / 60), 1);
  EXPECT_EQ(clock.Advance(1.0 / 60), 1);
}

TEST(TickClock, NoTimeNoTicksAndARestartForgetsWhatWasOwed) {
  TickClock clock;
  EXPECT_EQ(clock.Advance(0), 0);
  EXPECT_EQ(clock.Advance(-1), 0);
  EXPECT_EQ(clock.Advance(0.005), 0);
  EXPECT_EQ(clock.Advance(0.005), 1);  // half a tick owed at the start, and two short frames
  EXPECT_EQ(clock.Advance(0.012), 0);
  clock.Restart();
  EXPECT_EQ(clock.Advance(0.004), 0);
  EXPECT_EQ(clock.Advance(1.0 / 60), 1);
}

}  // namespace
}  // namespace motorcade
