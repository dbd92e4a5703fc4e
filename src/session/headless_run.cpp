#include "session/headless_run.h"

#include <optional>

#include "session/game_session.h"
#include "session/soak_check.h"
#include "session/state_hash.h"

namespace motorcade {

RunResult PlayHeadless(GameSession& session, const RunOptions& options, InputSource& source,
                       const RunObserver::Sink& sink,
                       const std::function<void(const RunObserver&)>& progress) {
  Engine& engine = session.engine();
  bool menuShown = false;
  std::optional<SoakCheck> checks;
  if (options.checks) checks.emplace(session);
  RunObserver observer(engine, [&](const RunEvent& e) {
    if (e.type == "menu") menuShown = true;
    if (checks && e.type == "pickup") checks->Pickup();
    if (sink) sink(e);
  });
  RunResult result;
  const auto maxLevelFrames = static_cast<uint64_t>(options.maxLevelSeconds / options.dt);
  uint64_t levelFrames = 0;
  int endedSeen = 0;
  int tail = -1;  // frames left after the last level ended
  // After a won last level: the scene serial when its result menu came up, until the player's
  // tap on it has loaded the next scene (the tap is what stores the win).
  std::optional<int> awaitingTap;
  observer.AfterFrame();  // the first scene's start
  while (true) {
    if (options.untilExhausted ? source.Exhausted() : tail == 0) break;
    FrameInput input = session.WithStore([&] { return source.Next(engine); });
    if (checks) checks->BeforeFrame();
    session.WithStore([&] { engine.Step(options.dt, input); });
    // Kept only for a record: about 100 bytes a frame, which a long run would pile up.
    if (options.keepInputs) result.inputs.push_back(std::move(input));
    ++result.frames;
    observer.AfterFrame();
    if (progress) progress(observer);

    if (observer.levelsEnded() != endedSeen) {
      endedSeen = observer.levelsEnded();
      levelFrames = 0;
      const bool last = !options.untilExhausted && endedSeen >= options.levels;
      if (last && tail < 0) {
        tail = options.tailFrames;
        menuShown = false;
      }
      if (checks) {
        checks->LevelEnded(endedSeen, last);
        if (checks->violation()) break;
      }
    } else if (observer.current() != nullptr && ++levelFrames > maxLevelFrames) {
      result.timedOut = true;
      break;
    }
    // After the last level the run goes on until its result menu is up, as a player sees it,
    // and after a win until the player's tap on the menu has opened the next level: the tap
    // stores the win, so the next run goes on from there.
    if (tail > 0 && awaitingTap) {
      tail = engine.sceneLoadCount() != *awaitingTap ? 0 : tail - 1;
    } else if (tail > 0 && menuShown) {
      const bool won = options.tapAfterLastWin && !observer.finished().empty() &&
                       observer.finished().back().result == "win";
      if (won) {
        awaitingTap = engine.sceneLoadCount();
        tail = options.tailFrames;
      } else {
        tail = 0;
      }
    } else if (tail > 0) {
      --tail;
    }
  }
  if (checks) {
    if (!checks->violation() && !result.timedOut) checks->RunEnded();
    result.violation = checks->violation();
    result.residentAfterLevel10 = checks->residentAfterLevel10();
    result.residentAfterLastLevel = checks->residentAfterLastLevel();
  }
  result.levels = observer.finished();
  // A level opened after the last one asked for (the tap on the result menu) is not part of the
  // run; in replays of such a run it shows up before the recorded frames end.
  if (const LevelSummary* open = observer.current();
      open != nullptr && tail < 0 && observer.levelsEnded() < options.levels) {
    result.levels.push_back(*open);
  }
  result.simulatedSeconds = static_cast<double>(result.frames) * options.dt;
  result.endHash = HashToHex(HashEndState(engine));
  return result;
}

}  // namespace motorcade
