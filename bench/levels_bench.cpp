// Frame and load costs of the authored levels and of a generated stress level, measured on the
// game as the program runs it (content folder, autopilot driving, physics included).
//
// The content folder is $MOTORCADE_CONTENT, or the source tree's content/ folder. Frame figures
// are the median of one run's frames (the time column), so repetitions report a median of medians.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "flow/game_manager.h"
#include "flow/input_manager.h"
#include "hazards/protestor.h"
#include "session/autopilot.h"
#include "session/game_session.h"

namespace motorcade {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kLevelCount = 6;
constexpr double kMaxLevelSeconds = 600;  // a level still running after this is given up
constexpr int kStressFrames = 600;        // frames of driving measured in the stress level

fs::path ContentDir() {
  if (const char* dir = std::getenv("MOTORCADE_CONTENT"); dir != nullptr && *dir != '\0')
    return dir;
  return fs::path(MOTORCADE_SOURCE_DIR) / "content";
}

SessionOptions BenchSession(fs::path content) {
  SessionOptions options;
  options.contentDir = std::move(content);
  options.memoryStore.emplace();  // no files: the player's store stays untouched
  return options;
}

constexpr const char* kTooFewLevels = "the content folder has fewer levels (set MOTORCADE_CONTENT)";

bool HasLevel(benchmark::State& state, GameSession& session, int level) {
  if (session.engine().sceneCount() > level) return true;
  state.SkipWithError(kTooFewLevels);
  return false;
}

bool Driving() {
  const GameManager* gm = GameManager::instance.get();
  return gm != nullptr && InputManager::IsMoving() && !gm->levelSuccess && !gm->levelFailed;
}

bool Ended() {
  const GameManager* gm = GameManager::instance.get();
  return gm != nullptr && (gm->levelSuccess || gm->levelFailed);
}

// Frame times of one run, reported as the iteration's time (the median) and counters.
class FrameTimes {
 public:
  void Add(Clock::duration d) { seconds_.push_back(std::chrono::duration<double>(d).count()); }
  [[nodiscard]] std::size_t size() const { return seconds_.size(); }

  void Report(benchmark::State& state) {
    if (seconds_.empty()) {
      state.SkipWithError("no frame was measured");
      return;
    }
    std::vector<double> sorted = seconds_;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double s : sorted) sum += s;
    state.SetIterationTime(sorted[sorted.size() / 2]);
    state.counters["frames"] = static_cast<double>(sorted.size());
    state.counters["mean_us"] = sum / static_cast<double>(sorted.size()) * 1e6;
    state.counters["p99_us"] = sorted[sorted.size() * 99 / 100] * 1e6;
    seconds_.clear();
  }

 private:
  std::vector<double> seconds_;
};

// Protestors knocked down so far: a knocked-down protestor's limbs took over from its own body.
int KnockedDown() {
  const GameManager* gm = GameManager::instance.get();
  if (gm == nullptr) return 0;
  int down = 0;
  for (const Ref<Protestor>& p : gm->listProtestors) {
    if (p && p->GetComponent<Rigidbody>() == nullptr) ++down;
  }
  return down;
}

// How many protestors are in each state, summed over the measured frames: standing (not yet
// reacting, or no longer), running at the president, attacking it, knocked down.
struct CrowdStates {
  double stand = 0;
  double run = 0;
  double attack = 0;
  double down = 0;
  std::size_t frames = 0;

  // Counting reads every protestor between frames, which changes what the next frame finds in
  // the cache: only with $MOTORCADE_STRESS_STATES set, never in a timed figure.
  static bool Wanted() {
    static const bool wanted = std::getenv("MOTORCADE_STRESS_STATES") != nullptr;
    return wanted;
  }

  void Count() {
    const GameManager* gm = GameManager::instance.get();
    if (gm == nullptr) return;
    ++frames;
    for (const Ref<Protestor>& ref : gm->listProtestors) {
      Protestor* p = ref.get();
      if (p == nullptr) continue;
      if (p->GetComponent<Rigidbody>() == nullptr) {
        ++down;
      } else if (p->isAttacking) {
        ++attack;
      } else if (Animator* a = p->animator.get(); a != nullptr && a->HasParameter("Run") &&
                                                  a->GetBool("Run")) {
        ++run;
      } else {
        ++stand;
      }
    }
  }
  void Report(benchmark::State& state) const {
    if (frames == 0) return;
    const auto per = [this](double n) { return n / static_cast<double>(frames); };
    state.counters["standing"] = per(stand);
    state.counters["running"] = per(run);
    state.counters["attacking"] = per(attack);
    state.counters["lying"] = per(down);
  }
};

// What the crowd has done by the first measured frame and by the last: the work behind a
// stress figure, so that two builds' figures can be told to be the same work.
struct CrowdWork {
  int downAtStart = -1;
  int down = 0;
  std::size_t awake = 0;
  std::size_t pairs = 0;
  std::size_t guards = 0;  // in the convoy at the end
  CrowdStates states;       // counted only when asked for

  void Report(benchmark::State& state) const {
    states.Report(state);
    state.counters["down_at_start"] = downAtStart;
    state.counters["down"] = down;
    state.counters["awake"] = static_cast<double>(awake);
    state.counters["pairs"] = static_cast<double>(pairs);
    state.counters["guards"] = static_cast<double>(guards);
  }
};

// Plays from the current scene with the autopilot, timing only the engine's frames while the
// convoy drives. Stops when the level ends, or after `maxDrivingFrames` measured frames.
void DriveAndTime(Engine& engine, FrameTimes& times, std::size_t maxDrivingFrames,
                  CrowdWork* work = nullptr) {
  Autopilot pilot({false});
  const auto maxFrames = static_cast<uint64_t>(kMaxLevelSeconds / kDt);
  for (uint64_t frame = 0; frame < maxFrames && !Ended(); ++frame) {
    const FrameInput input = pilot.Next(engine);
    const bool driving = Driving();
    if (work != nullptr && driving && work->downAtStart < 0) work->downAtStart = KnockedDown();
    const Clock::time_point start = Clock::now();
    engine.Step(kDt, input);
    if (driving) {
      times.Add(Clock::now() - start);
      if (work != nullptr && CrowdStates::Wanted()) work->states.Count();
      if (times.size() >= maxDrivingFrames) break;
    }
  }
  if (work != nullptr && engine.hasScene()) {
    work->down = KnockedDown();
    if (const GameManager* gm = GameManager::instance.get()) work->guards = gm->listGuards.size();
    if (const auto* world = engine.scene().FindSystem<PhysicsWorld>()) {
      work->awake = world->awakeBodyCount();
      work->pairs = world->overlappingPairCount();
    }
  }
}

// One frame of an authored level while driving, physics included: the median over a full run
// of the level (first press to win or loss).
void BM_LevelFrame(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  GameSession session(BenchSession(ContentDir()));
  if (!HasLevel(state, session, level)) return;
  FrameTimes times;
  for (auto _ : state) {
    session.Start(level);
    DriveAndTime(session.engine(), times, SIZE_MAX);
    times.Report(state);
  }
}
BENCHMARK(BM_LevelFrame)
    ->DenseRange(0, kLevelCount - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// Loading a level as the game does on every level change: building the scene from its
// validated file (the files are read and checked once, when the program starts).
void BM_LevelLoad(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  GameSession session(BenchSession(ContentDir()));
  if (!HasLevel(state, session, level)) return;
  for (auto _ : state) session.Start(level);
}
BENCHMARK(BM_LevelLoad)->DenseRange(0, kLevelCount - 1)->Unit(benchmark::kMillisecond);

// Loading a level from nothing: reading, parsing and validating its file and the templates it
// uses with a fresh library, then building the scene.
void BM_LevelLoadFromFile(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  EnsureComponentsRegistered();
  const fs::path dir = ContentDir();
  std::vector<std::string> files = ContentLibrary(dir).ReadBuildList();
  if (static_cast<int>(files.size()) <= level) {
    state.SkipWithError(kTooFewLevels);
    return;
  }
  Engine engine;
  for (auto _ : state) {
    auto library = std::make_shared<ContentLibrary>(dir);
    auto blueprint = library->LoadScene(files[static_cast<std::size_t>(level)]);
    engine.scenes().Clear();
    engine.scenes().Add("level", [blueprint](Scene& scene) { blueprint->Build(scene); });
    engine.LoadScene(0);
  }
}
BENCHMARK(BM_LevelLoadFromFile)->DenseRange(0, kLevelCount - 1)->Unit(benchmark::kMillisecond);

// The two stress levels. The bench's own is a straight street of its own length and tuning,
// built around the first level's hub, HUD and cars, without the authored levels' walls, barriers,
// parked guards or dressing: its work stays the same when the levels are retuned or redressed.
// The other is the longest authored level as it stands, so that its walls, dressing and tuning
// show in the figures too.
enum class StressStreet { Own, LongestLevel };

// The bench's own street: its length, and the hub's tuning of the crowd and the convoy.
constexpr float kStressLength = 750;  // units from the convoy's start to the finish line
constexpr float kStressConvoySpeed = 10;
constexpr float kStressProtestorSpeed = 5.5f;

// Symlinks the content folder's entries but its scenes into `dir`, so that the templates,
// sounds and upgrades are the content's own.
void LinkContent(const fs::path& source, const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  for (const auto& entry : fs::directory_iterator(source)) {
    const std::string name = entry.path().filename().string();
    if (name != "scenes" && name != "build.json")
      fs::create_directory_symlink(entry.path(), dir / name);
  }
}

nlohmann::json Placed(const std::string& tmpl, const std::string& name, nlohmann::json position) {
  return {{"template", tmpl}, {"name", name}, {"transform", {{"position", std::move(position)}}}};
}

// The objects of the bench's own street, from `level`'s hub, input, HUD, sounds, camera and
// president; its road, finish, guards and tuning are the bench's.
nlohmann::json OwnStreet(const nlohmann::json& level) {
  static const std::vector<std::string> kKept = {
      "GameManager", "InputManager", "EventSystem", "Analytics", "Achievements", "Particles",
      "MainCamera",  "Sun",          "HUD",         "Sounds",    "President"};
  nlohmann::json scene = {{"objects", nlohmann::json::array()}};
  nlohmann::json& objects = scene["objects"];
  for (const auto& object : level["objects"]) {
    const std::string name = object.value("name", "");
    if (std::find(kKept.begin(), kKept.end(), name) == kKept.end()) continue;
    objects.push_back(object);
    if (name == "GameManager") {
      auto& fields = objects.back()["components"][0]["fields"];
      fields["convoySpeed"] = kStressConvoySpeed;
      fields["rotSpeed"] = 8;
      fields["protestorSpeed"] = kStressProtestorSpeed;
      fields["increaseMoney"] = 5;
    } else if (name == "President") {
      objects.back()["transform"] = {{"position", {0, 0, 0}}};
    }
  }
  const float middle = kStressLength / 2;
  // The road the autopilot steers on (it reads the width from the object named Road).
  objects.push_back({{"name", "Road"},
                     {"transform",
                      {{"position", {0, -0.05f, middle}}, {"scale", {14, 0.1f, kStressLength}}}},
                     {"components",
                      {{{"type", "MeshRenderer"},
                        {"fields", {{"shape", "Box"}, {"color", {0.22f, 0.22f, 0.24f, 1}}}}}}}});
  objects.push_back({{"name", "Ground"},
                     {"transform", {{"position", {0, -0.5f, middle}}}},
                     {"components",
                      {{{"type", "BoxCollider"},
                        {"fields", {{"size", {80, 1, kStressLength + 100}}}}}}}});
  objects.push_back(Placed("templates/cars/guard_0.json", "Guard1", {-2.7f, 0, 2.6f}));
  objects.push_back(Placed("templates/cars/guard_0.json", "Guard2", {2.7f, 0, 2.6f}));
  objects.push_back({{"name", "MoneyPickups"}, {"children", nlohmann::json::array()}});
  objects.push_back({{"name", "Protestors"}, {"children", nlohmann::json::array()}});
  objects.push_back(
      {{"name", "Finish"},
       {"tag", "FinishTrigger"},
       {"transform", {{"position", {0, 0, kStressLength}}}},
       {"components",
        {{{"type", "FinishTrigger"}},
         {{"type", "BoxCollider"},
          {"fields", {{"isTrigger", true}, {"center", {0, 1.5f, 0}}, {"size", {21, 3, 1.5f}}}}}}}});
  nlohmann::json path = nlohmann::json::array();
  for (int i = 0; i < 4; ++i) {
    path.push_back({{"name", "Point" + std::to_string(i + 1)},
                    {"transform", {{"position", {1.5f * i, 0, kStressLength + 8 + 6 * i}}}}});
  }
  objects.push_back({{"name", "FinishPath"}, {"tag", "FinishAnimationWay"}, {"children", path}});
  return scene;
}

// A content folder beside the real one whose only scene is a stress street with `n` protestors
// that all see the president from the start and `n / 10` more money pickups. Cars take any
// number of hits, so the convoy keeps driving through the crowd.
fs::path WriteStressContent(int n, StressStreet street) {
  const fs::path source = fs::absolute(ContentDir());
  // A folder of this run's own: runs side by side never share or delete each other's.
  std::string pattern =
      (fs::temp_directory_path() /
       ((street == StressStreet::Own ? "motorcade_stress_" : "motorcade_stress_level_") +
        std::to_string(n) + "_XXXXXX"))
          .string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
  const fs::path dir = pattern;
  LinkContent(source, dir);
  const std::vector<std::string> files = ContentLibrary(source).ReadBuildList();
  nlohmann::json level;
  std::ifstream(source / (street == StressStreet::Own ? files.front() : files.back())) >> level;
  nlohmann::json scene = street == StressStreet::Own ? OwnStreet(level) : level;

  std::mt19937 gen(12345);
  auto uniform = [&gen](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(gen);
  };
  float length = kStressLength;
  for (auto& object : scene["objects"]) {
    const std::string name = object.value("name", "");
    if (name == "GameManager") {
      auto& fields = object["components"][0]["fields"];
      fields["protestorFielOfView"] = 5000;
      fields["guardMaxCrash"] = 1000000;
    } else if (name == "President") {
      object["overrides"]["."]["components"]["President"]["maxCrash"] = 1000000;
    } else if (name == "Finish") {
      length = object["transform"]["position"][2].get<float>();
    }
  }
  for (auto& object : scene["objects"]) {
    const std::string name = object.value("name", "");
    if (name == "Protestors") {
      const char* kinds[] = {"templates/protestors/fast_runner.json",
                             "templates/protestors/stick_runner.json"};
      nlohmann::json children = nlohmann::json::array();
      for (int i = 0; i < n; ++i) {
        const float side = i % 4 < 2 ? -1.0f : 1.0f;
        children.push_back(
            {{"template", kinds[i % 2]},
             {"name", "Protestor" + std::to_string(i)},
             {"transform",
              {{"position", {side * uniform(2.0f, 11.0f), 0, uniform(30.0f, length)}},
               {"rotation", {0, side * -90, 0}}}}});
      }
      object["children"] = children;
    } else if (name == "MoneyPickups") {
      for (int i = 0; i < n / 10; ++i) {
        object["children"].push_back(
            Placed("templates/props/money.json", "StressMoney" + std::to_string(i),
                   {uniform(-6.0f, 6.0f), 0, uniform(30.0f, length)}));
      }
    }
  }
  std::ofstream(dir / "scenes" / "stress.json") << scene.dump();
  std::ofstream(dir / "build.json") << R"({"scenes": ["scenes/stress.json"]})";
  return dir;
}

// Frames of driving measured in a stress run: kStressFrames, or $MOTORCADE_STRESS_FRAMES (a
// shorter run for the instruction counter, which steps a crowd of 10,000 a hundred times slower).
std::size_t StressFrames() {
  if (const char* frames = std::getenv("MOTORCADE_STRESS_FRAMES"); frames != nullptr) {
    if (const long n = std::strtol(frames, nullptr, 10); n > 0) return static_cast<std::size_t>(n);
  }
  return kStressFrames;
}

void StressFrame(benchmark::State& state, StressStreet street) {
  const int n = static_cast<int>(state.range(0));
  const fs::path source = ContentDir();
  if (ContentLibrary(source).ReadBuildList().size() < kLevelCount) {
    state.SkipWithError(kTooFewLevels);
    return;
  }
  EnsureComponentsRegistered();
  const fs::path content = WriteStressContent(n, street);
  CrowdWork work;
  {
    GameSession session(BenchSession(content));
    FrameTimes times;
    for (auto _ : state) {
      session.Start(0);
      work = {};
      DriveAndTime(session.engine(), times, StressFrames(), &work);
      times.Report(state);
    }
  }
  fs::remove_all(content);
  state.counters["protestors"] = n;
  work.Report(state);
}

// One frame of the bench's own stress street while the convoy drives into N protestors running
// at it: the median over the first ten seconds of driving.
void BM_StressFrame(benchmark::State& state) {
  StressFrame(state, StressStreet::Own);
}
// The same crowd on the longest authored level, with its walls, barriers and dressing.
void BM_StressLevelFrame(benchmark::State& state) {
  StressFrame(state, StressStreet::LongestLevel);
}
// Both stress cases: 100, 1,000 and 10,000 protestors, three runs each.
void StressCases(benchmark::internal::Benchmark* b) {
  b->Arg(100)
      ->Arg(1000)
      ->Arg(10000)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond)
      ->Iterations(1)
      ->Repetitions(3)
      ->ReportAggregatesOnly();
}
BENCHMARK(BM_StressFrame)->Apply(StressCases);
BENCHMARK(BM_StressLevelFrame)->Apply(StressCases);

}  // namespace
}  // namespace motorcade
