/*
 * Plays levels without a window, steered by the autopilot or by a recorded input file, and can
 * write a record of the run and a journal of its store writes. Run settles the output paths first,
 * then builds the session, attaches the journal, notes the starting state and starts the level.
 * PlayHeadless does the playing and reports through callbacks to an event printer and a progress
 * bar. Afterwards the record is completed with the inputs and end hash, and the first problem
 * found decides the exit code.
 */
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "authoring_contract.h"
#include "command_errors.h"
#include "commands.h"
#include "engine/content/content_checks.h"
#include "engine/store/key_value_store.h"
#include "exit_codes.h"
#include "option_checks.h"
#include "output_files.h"
#include "run_report.h"
#include "session/autopilot.h"
#include "session/game_session.h"
#include "session/headless_run.h"
#include "session/input_record.h"
#include "session/recorded_input.h"
#include "session/store_journal.h"

namespace motorcade {
namespace {

struct RunCliOptions {
  CommonOptions common;
  // -1 stands for no chosen level, and the check on --level lets it through.
  int level = -1;
  int levels = 1;
  uint32_t seed = 1;
  float dt = 1.0f / 60.0f;
  // Taken from RunOptions so that the default here cannot drift from the one the runner uses.
  double timeLimit = RunOptions{}.maxLevelSeconds;
  bool buy = false;
  bool verbose = false;
  std::string input;
  std::string record;
  std::string storeJournal;
  std::string events = "text";
};

int Refuse(int code, const std::string& message) {
  std::cerr << "motorcade run: " << message << "\n";
  return code;
}

int Run(const RunCliOptions& o) {
  if (!HaveContent("run", o.common.content)) return kExitBadContent;
  // Whether this holds a value steers the rest of the function: it picks the settings, the input
  // source and when the run stops.
  std::optional<InputRecord> recorded;
  if (!o.input.empty()) recorded = ReadInputRecord(o.input);
  ContentChecks contract;
  AddAuthoringContract(contract);
  // The output files, before the player's store is opened and long before the first frame.
  // None may be one of the player's files or the other output: each would wipe what it lands on.
  const std::filesystem::path dataDir = DataDirOf(o.common.dataDir);
  // The pairs hold pointers to the option strings, which avoids copying them. An empty path means
  // the option was not given.
  for (const auto& [what, path] :
       {std::pair{"record file", &o.record}, std::pair{"store journal", &o.storeJournal}}) {
    if (path->empty()) continue;
    if (auto refused = RefusePlayerFile(what, *path, dataDir))
      return Refuse(kExitBadArguments, *refused);
  }
  if (!o.record.empty() && !o.storeJournal.empty() && SameFile(o.record, o.storeJournal)) {
    return Refuse(kExitBadArguments, "the record file and the store journal are one file (" +
                                         o.storeJournal + "); give each its own");
  }
  // Opened now and written after the last frame, so a bad path is refused before any time is spent
  // playing.
  std::ofstream recordFile;
  if (!o.record.empty()) {
    if (auto refused = OpenOutput("record file", o.record, recordFile))
      return Refuse(kExitBadArguments, *refused);
  }
  if (!o.storeJournal.empty()) {
    // Only a check at this point: the journal itself needs the session's store, which does not
    // exist yet.
    if (auto refused = CheckWritable("store journal", o.storeJournal))
      return Refuse(kExitBadArguments, *refused);
  }
  SessionOptions so;
  so.contentDir = o.common.content;
  so.contract = &contract;
  if (!o.common.dataDir.empty()) so.dataDir = o.common.dataDir;
  // A recorded run is played with the settings it was recorded with.
  so.seed = recorded ? recorded->seed : o.seed;
  // With --input, the options --seed, --dt, --level and --levels have no effect. For example,
  // --seed 7 with a record made with seed 3 plays seed 3.
  const float dt = recorded ? recorded->dt : o.dt;
  const int level = recorded ? recorded->level : o.level;
  const int levels = recorded ? recorded->levels : o.levels;

  {
    GameSession session(std::move(so));
    if (!IsStartLevel(session, level)) {
      return Refuse(kExitBadArguments, StartLevelRefusal(session, level, recorded.has_value()));
    }
    // Declared after the session, so it is destroyed first, while the store it was given still
    // exists.
    std::optional<StoreJournal> journal;
    if (!o.storeJournal.empty()) {
      try {
        // Attached before Start, so that store writes made while the level opens come after the
        // journal is in place.
        journal.emplace(o.storeJournal, session.store());
      } catch (const std::runtime_error& e) {
        return Refuse(kExitBadArguments, e.what());
      }
    }
    InputRecord record;
    // Read back from the engine because `so` was moved into the session and must not be relied on
    // any more.
    record.seed = session.engine().config().seed;
    record.dt = dt;
    record.level = level;
    record.levels = levels;
    record.buy = o.buy;
    // Must be taken before Start: a replay loads these values and then starts the level itself, so
    // later values would give it a different beginning.
    record.initialStore = session.StoredValues();
    session.Start(level);

    std::unique_ptr<InputSource> source;
    if (recorded) {
      source = std::make_unique<RecordedInput>(recorded->frames);
    } else {
      // --buy reaches the game through the autopilot alone; a recorded input is played as it
      // stands.
      source = std::make_unique<Autopilot>(Autopilot::Options{o.buy});
    }
    RunOptions ro;
    ro.levels = levels;
    ro.dt = dt;
    ro.maxLevelSeconds = o.timeLimit;
    ro.untilExhausted = recorded.has_value();
    ro.checks = true;
    // Inputs are asked for only when there is a record file to put them in.
    ro.keepInputs = !o.record.empty();
    EventPrinter printer(o.events, o.verbose, std::cout);
    // The bar is drawn on standard error, so it is switched off when that is not a terminal, and
    // also for JSON events.
    ProgressBar bar(isatty(STDERR_FILENO) == 1 && o.events != "json");
    RunResult result = PlayHeadless(
        session, ro, *source,
        [&](const RunEvent& e) {
          // The bar is redrawn in place, so it has to go before an event line is printed or the
          // two would share a terminal line.
          bar.Clear();
          printer.Print(e);
        },
        [&](const RunObserver& obs) { bar.Show(obs); });
    bar.Clear();
    PrintSummary(result, std::cout, o.events == "json");
    if (!o.record.empty()) {
      record.frames = std::move(result.inputs);
      record.endHash = result.endHash;
      WriteInputRecord(recordFile, record);
      // Closing flushes the buffered data, so a disk that fills up at the very end still sets the
      // stream's error state. Testing the stream before the close could miss that.
      recordFile.close();
      if (!recordFile)
        return Refuse(kExitBadArguments,
                      "the record file " + o.record + " could not be written in full");
    }
    // Failed output files are reported ahead of the game's result, so a run with both problems
    // returns kExitBadArguments.
    if (journal && journal->writeError() != 0) {
      return Refuse(kExitBadArguments,
                    "the store journal " + o.storeJournal +
                        " could not be written in full: " + std::strerror(journal->writeError()));
    }
    // Tested before the time-out, so a run that breaks a check and also runs out of time returns
    // kExitSoakFailed.
    if (result.violation) return Refuse(kExitSoakFailed, "soak check failed: " + *result.violation);
    if (result.timedOut) {
      return Refuse(kExitGameOutcome, "the level did not end within " + FormatSeconds(o.timeLimit) +
                                          " simulated seconds (--time-limit)");
    }
    return kExitSuccess;
  }
}

}  // namespace

void AddRunCommand(CLI::App& app, int& exitCode) {
  // The parser fills these fields after this function returns; the callback's copy of the pointer
  // keeps them alive.
  auto options = std::make_shared<RunCliOptions>();
  CLI::App* run =
      app.add_subcommand("run", "Play headless, steered by the autopilot or a recorded input file");
  AddContentOption(*run, options->common);
  AddDataDirOption(*run, options->common);
  run->add_option(
         "--level", options->level,
         "Build index to start in (default: scene 0 with stored progress, as a fresh launch)")
      ->check(WholeNumber(-1, kMostLevels));
  run->add_option("--levels", options->levels, "Levels to play in a row")
      ->check(WholeNumber(1, kMostLevels))
      ->capture_default_str();
  run->add_option("--seed", options->seed, "Seed of the game's random numbers")
      ->check(WholeNumber(0, UINT32_MAX))
      ->capture_default_str();
  run->add_option("--dt", options->dt, "Seconds per frame")
      ->check(FiniteNumber(InputRecord::kShortestFrame, InputRecord::kLongestFrame))
      ->capture_default_str();
  // The upper limit of 86400 is one simulated day, 24 times 3600 seconds.
  run->add_option("--time-limit", options->timeLimit,
                  "Simulated seconds a level may last; a level still running then ends the run "
                  "with exit code 1")
      ->check(FiniteNumber(1, 86400))
      ->capture_default_str();
  run->add_flag("--buy", options->buy, "Spend the wallet on upgrades before the first press");
  run->add_option("--input", options->input, "Play a recorded input file instead of the autopilot")
      ->check(NonEmptyPath("file"))
      ->check(CLI::ExistingFile);
  run->add_option("--record", options->record, "Write the run's input to this file for replay")
      ->check(NonEmptyPath("file"));
  run->add_option("--events", options->events, "Event lines: text, json or none")
      ->check(CLI::IsMember({"text", "json", "none"}))
      ->take_last()
      ->capture_default_str();
  AddVerboseFlag(*run, options->verbose);
  run->add_option("--store-journal", options->storeJournal,
                  "Append every store write to this file, before and after its commit (for "
                  "the crash test)")
      ->check(NonEmptyPath("file"));
  run->footer(
      "After every level the run checks that MaxLevelIndex never decreased, that the wallet "
      "equals the money picked up minus the prices paid and is not negative, and that every "
      "upgrade level only grew and stays within its table; from 100 levels on, that resident "
      "memory after the last level is at most 10 % above that after level 10.\n\n" +
      ExitCodeTable());
  run->callback(
      [options, &exitCode] { exitCode = WithCommandErrors("run", [&] { return Run(*options); }); });
}

}  // namespace motorcade
