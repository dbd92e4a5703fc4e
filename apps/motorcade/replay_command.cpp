/*
 * Plays a recorded input file again without a window and prints the resulting end state beside the
 * recorded one. The record supplies the seed, frame length, level count and starting store, so the
 * command line offers no options for them. The session is built from these, started at the
 * recorded level and fed the recorded frames by PlayHeadless.
 */
#include <iostream>
#include <memory>

#include "authoring_contract.h"
#include "command_errors.h"
#include "commands.h"
#include "engine/content/content_checks.h"
#include "engine/store/key_value_store.h"
#include "exit_codes.h"
#include "option_checks.h"
#include "run_report.h"
#include "session/game_session.h"
#include "session/headless_run.h"
#include "session/input_record.h"
#include "session/recorded_input.h"

namespace motorcade {
namespace {

struct ReplayCliOptions {
  CommonOptions common;
  std::string file;
  bool verify = false;
  bool verbose = false;
  std::string events = "none";
};

// Prints the reason and hands the code back, so a caller can refuse in one return statement.
int Refuse(int code, const std::string& message) {
  std::cerr << "motorcade replay: " << message << "\n";
  return code;
}

int Replay(const ReplayCliOptions& o) {
  if (!HaveContent("replay", o.common.content)) return kExitBadContent;
  {
    InputRecord record = ReadInputRecord(o.file);
    // The options carry a pointer to this object, so it is declared before the session and
    // destroyed after it.
    ContentChecks contract;
    AddAuthoringContract(contract);
    SessionOptions so;
    so.contract = &contract;
    so.contentDir = o.common.content;
    so.seed = record.seed;
    // `run` takes this snapshot before it starts the level, so it has to be in place before Start
    // here too.
    so.memoryStore = record.initialStore;  // the player's files are left alone
    GameSession session(std::move(so));
    if (!IsStartLevel(session, record.level))
      return Refuse(kExitBadArguments, StartLevelRefusal(session, record.level, true));
    session.Start(record.level);
    RecordedInput source(record.frames);
    RunOptions ro;
    ro.dt = record.dt;
    ro.levels = record.levels;
    ro.untilExhausted = true;
    EventPrinter printer(o.events, o.verbose, std::cout);
    RunResult result =
        PlayHeadless(session, ro, source, [&](const RunEvent& e) { printer.Print(e); });
    PrintSummary(result, std::cout, o.events == "json");
    std::cout << "end state " << result.endHash << " (recorded " << record.endHash << ")\n";
    // This comes before the time-out test: with --verify, a run that both differs and times out
    // returns kExitReplayDiffers. Without --verify a difference shows only in the line printed
    // above.
    if (o.verify && result.endHash != record.endHash)
      return Refuse(kExitReplayDiffers, "the end state differs from the recorded one");
    if (result.timedOut) {
      return Refuse(kExitGameOutcome, "the level did not end within " +
                                          FormatSeconds(ro.maxLevelSeconds) + " simulated seconds");
    }
    return kExitSuccess;
  }
}

}  // namespace

void AddReplayCommand(CLI::App& app, int& exitCode) {
  // Shared with the callback, which keeps the fields alive for the parser after this function
  // returns.
  auto options = std::make_shared<ReplayCliOptions>();
  CLI::App* replay = app.add_subcommand("replay", "Replay a recorded run and print its end state");
  replay->add_option("file", options->file, "Input file written by `motorcade run --record`")
      ->required()
      ->check(NonEmptyPath("file"))
      ->check(CLI::ExistingFile);
  AddContentOption(*replay, options->common);
  replay->add_flag("--verify", options->verify,
                   "Exit non-zero when the end state differs from the recorded one");
  // A repeated --events is accepted and the last one counts.
  replay->add_option("--events", options->events, "Event lines: text, json or none")
      ->check(CLI::IsMember({"text", "json", "none"}))
      ->take_last()
      ->capture_default_str();
  AddVerboseFlag(*replay, options->verbose);
  replay->callback([options, &exitCode] {
    exitCode = WithCommandErrors("replay", [&] { return Replay(*options); });
  });
}

}  // namespace motorcade
