// The street holds the convoy: however the player steers, the cars stay between the street's
// solid edges and the level ends, won or lost, well inside the run's time limit.

#include <gtest/gtest.h>

#include <regex>

#include "scenario_support.h"
#include "session/input_record.h"
#include "session/recorded_input.h"
#include "session/run_observer.h"
#include "vehicles/car.h"

namespace motorcade::scenario {
namespace {

constexpr double kWellInside = 200;   // seconds; the run gives a level 600
constexpr float kStreetHalf = 10.5f;  // the sidewalks' outer edges, units from the centre line

// A press in the middle of the screen, a steer of `mouseX` for `steerFrames` frames after
// `waitFrames` held ones, and a release; then nothing, for `totalSeconds`.
std::vector<FrameInput> PressSteerRelease(float mouseX, int steerFrames, int waitFrames = 20,
                                          double totalSeconds = 620) {
  const Vec2 middle{540, 864};
  std::vector<FrameInput> frames(3);
  FrameInput press;
  press.pointerPressed = press.pointerHeld = true;
  press.pointerPosition = middle;
  frames.push_back(press);
  FrameInput held;
  held.pointerHeld = true;
  held.pointerPosition = middle;
  frames.insert(frames.end(), waitFrames, held);
  held.mouseX = mouseX;
  frames.insert(frames.end(), steerFrames, held);
  FrameInput release;
  release.pointerReleased = true;
  release.pointerPosition = middle;
  frames.push_back(release);
  frames.resize(static_cast<std::size_t>(totalSeconds * 60));
  return frames;
}

struct SteerCase {
  const char* name;
  float mouseX;  // the car turns by mouseX * 2.2 degrees a frame at 60 frames per second
  int steerFrames;
};

// The five inputs that used to drive the convoy off the street, played by the program.
class PressSteerReleaseProgram : public ::testing::TestWithParam<SteerCase> {};

TEST_P(PressSteerReleaseProgram, EndsTheLevelWellInsideTheTimeLimit) {
  TempDir data;
  InputRecord record;
  record.level = 0;
  record.frames = PressSteerRelease(GetParam().mouseX, GetParam().steerFrames);
  const auto file = data.path() / "steer.rec";
  WriteInputRecord(file, record);
  const ProgramResult run =
      RunProgram({"run", "--content", ContentDir().string(), "--data-dir",
                  (data.path() / "store").string(), "--events", "none", "--input", file.string()});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m,
                                std::regex(R"(Level 1 \(scene 0\): (win|lose) in ([0-9.]+) s)")))
      << run.out;
  EXPECT_LT(std::stod(m[2].str()), kWellInside) << run.out;
}

INSTANTIATE_TEST_SUITE_P(OneSteerThenLetGo, PressSteerReleaseProgram,
                         ::testing::Values(SteerCase{"LeftShort", -1.0f, 12},
                                           SteerCase{"RightShort", 1.0f, 12},
                                           SteerCase{"LeftLong", -2.0f, 30},
                                           SteerCase{"RightLong", 2.0f, 30},
                                           SteerCase{"RightNudge", 0.5f, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StreetCase {
  const char* name;
  int level;  // build index
  float mouseX;
  int steerFrames;
  int waitFrames;
};

// In-process, so the cars can be watched every frame: none ever leaves the street.
class PressSteerReleaseLevels : public ::testing::TestWithParam<StreetCase> {};

TEST_P(PressSteerReleaseLevels, EveryCarStaysOnTheStreetAndTheLevelEnds) {
  const StreetCase& c = GetParam();
  TempDir data;
  SessionOptions so;
  so.contentDir = ContentDir();
  so.dataDir = data.path();
  GameSession session(so);
  Engine& engine = session.engine();
  session.Start(c.level);
  RecordedInput input(PressSteerRelease(c.mouseX, c.steerFrames, c.waitFrames));
  RunObserver observer(engine, {});
  observer.AfterFrame();
  float widest = 0;
  for (uint64_t frame = 0; frame < 60 * 600 && observer.levelsEnded() == 0; ++frame) {
    engine.Step(1.0f / 60.0f, input.Next(engine));
    observer.AfterFrame();
    for (Car* car : engine.scene().FindObjectsOfType<Car>())
      widest = std::max(widest, std::abs(car->transform().position().x));
  }
  ASSERT_EQ(observer.levelsEnded(), 1) << "the level never ended";
  const LevelSummary& level = observer.finished()[0];
  EXPECT_TRUE(level.result == "win" || level.result == "lose") << level.result;
  EXPECT_LT(level.seconds, kWellInside);
  // A car's centre stays at least half its width inside the edges.
  EXPECT_LT(widest, kStreetHalf - 0.9f);
}

INSTANTIATE_TEST_SUITE_P(OwnInputs, PressSteerReleaseLevels,
                         ::testing::Values(StreetCase{"Level1HardLeftAtOnce", 0, -4.0f, 30, 0},
                                           StreetCase{"Level2GentleRight", 1, 0.3f, 20, 60},
                                           StreetCase{"Level3LeftAfterAWhile", 2, -1.5f, 20, 600},
                                           StreetCase{"Level4RightHeldLong", 3, 1.0f, 600, 10},
                                           StreetCase{"Level5SlightLeft", 4, -0.2f, 30, 20},
                                           StreetCase{"Level6HardRight", 5, 3.0f, 40, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace motorcade::scenario

namespace motorcade::scenario {
namespace {

struct LongFrameCase {
  const char* name;
  float frameSeconds;
  float convoySpeed;  // units per second: a guard slowed by a hit to the top speed upgrade
  float steer;        // "Mouse X" while held: far past the heading limit in one frame
};

// Slow frames take long steps: a guard closes on its slot (which swings outside the street when
// the president drives along an edge) in one or two steps, and a car held against an edge moves
// more than a car's height into it in one. The edges still hold every car.
class LongFramesAgainstTheEdge : public ::testing::TestWithParam<LongFrameCase> {};

TEST_P(LongFramesAgainstTheEdge, EveryCarStaysOnTheStreet) {
  const LongFrameCase& c = GetParam();
  TempDir data;
  SessionOptions so;
  so.contentDir = ContentDir();
  so.dataDir = data.path();
  GameSession session(so);
  Engine& engine = session.engine();
  session.Start(0);
  engine.Step(c.frameSeconds, {});
  ASSERT_NE(GameManager::instance.get(), nullptr);
  GameManager::instance->convoySpeed = c.convoySpeed;
  const Vec2 middle{540, 864};
  FrameInput press;
  press.pointerPressed = press.pointerHeld = true;
  press.pointerPosition = middle;
  engine.Step(c.frameSeconds, press);
  FrameInput held;
  held.pointerHeld = true;
  held.pointerPosition = middle;
  held.mouseX = c.steer;
  float widest = 0;
  std::string widestCar;
  for (float t = 0; t < 12; t += c.frameSeconds) {
    engine.Step(c.frameSeconds, held);
    for (Car* car : engine.scene().FindObjectsOfType<Car>()) {
      const float x = std::abs(car->transform().position().x);
      if (x > widest) {
        widest = x;
        widestCar = car->gameObject().name();
      }
    }
  }
  // A car's centre stays at least half its width inside the edges (touching them at most).
  EXPECT_LE(widest, kStreetHalf - 0.9f + 1e-3f) << widestCar;
}

INSTANTIATE_TEST_SUITE_P(SlowFrames, LongFramesAgainstTheEdge,
                         ::testing::Values(LongFrameCase{"Tenth4p5Left", 0.1f, 4.5f, -1},
                                           LongFrameCase{"Tenth4p5Right", 0.1f, 4.5f, 1},
                                           LongFrameCase{"Tenth10Left", 0.1f, 10, -1},
                                           LongFrameCase{"Tenth10Right", 0.1f, 10, 1},
                                           LongFrameCase{"Tenth16Left", 0.1f, 16, -1},
                                           LongFrameCase{"Tenth16Right", 0.1f, 16, 1},
                                           LongFrameCase{"Twentieth4p5Left", 0.05f, 4.5f, -1},
                                           LongFrameCase{"Twentieth4p5Right", 0.05f, 4.5f, 1},
                                           LongFrameCase{"Twentieth10Left", 0.05f, 10, -1},
                                           LongFrameCase{"Twentieth10Right", 0.05f, 10, 1},
                                           LongFrameCase{"Twentieth16Left", 0.05f, 16, -1},
                                           LongFrameCase{"Twentieth16Right", 0.05f, 16, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace motorcade::scenario
