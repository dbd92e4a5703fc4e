#include <iostream>
#include <memory>

#include "authoring_contract.h"
#include "commands.h"
#include "engine/content/content_checks.h"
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
  std::string events = "none";
};

int Replay(const ReplayCliOptions& o) {
  try {
    InputRecord record = ReadInputRecord(o.file);
    ContentChecks contract;
    AddAuthoringContract(contract);
    SessionOptions so;
    so.contract = &contract;
    so.contentDir = o.common.content;
    so.seed = record.seed;
    so.memoryStore = record.initialStore;  // the player's files are left alone
    GameSession session(std::move(so));
    session.Start(record.level);
    RecordedInput source(record.frames);
    RunOptions ro;
    ro.dt = record.dt;
    ro.levels = record.levels;
    ro.untilExhausted = true;
    EventPrinter printer(o.events, std::cout);
    RunResult result =
        PlayHeadless(session, ro, source, [&](const RunEvent& e) { printer.Print(e); });
    PrintSummary(result, std::cout, o.events == "json");
    std::cout << "end state " << result.endHash << " (recorded " << record.endHash << ")\n";
    if (o.verify && result.endHash != record.endHash) {
      std::cerr << "motorcade replay: the end state differs from the recorded one\n";
      return 4;
    }
    return 0;
  } catch (const RecordError& e) {
    std::cerr << "motorcade replay: " << e.what() << "\n";
    return 2;
  } catch (const SessionError& e) {
    std::cerr << "motorcade replay: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace

void AddReplayCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<ReplayCliOptions>();
  CLI::App* replay = app.add_subcommand("replay", "Replay a recorded run and print its end state");
  replay->add_option("file", options->file, "Input file written by `motorcade run --record`")
      ->required()
      ->check(CLI::ExistingFile);
  AddContentOption(*replay, options->common);
  replay->add_flag("--verify", options->verify,
                   "Exit non-zero when the end state differs from the recorded one");
  replay->add_option("--events", options->events, "Event lines: text, json or none")
      ->check(CLI::IsMember({"text", "json", "none"}))
      ->capture_default_str();
  replay->callback([options, &exitCode] { exitCode = Replay(*options); });
}

}  // namespace motorcade
