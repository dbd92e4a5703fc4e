// The built program on the real content: recorded runs replay to the same end state, and bad
// input is refused with a message and an exit code, leaving the player's files as they were.

#include <gtest/gtest.h>

#include <regex>

#include "scenario_support.h"
#include "session/input_record.h"

namespace motorcade::scenario {
namespace {

std::vector<std::string> RunArgs(const TempDir& data, std::vector<std::string> more) {
  std::vector<std::string> args = {"run", "--content", ContentDir().string(), "--data-dir",
                                   data.path().string()};
  if (std::find(more.begin(), more.end(), "--events") == more.end()) {
    args.emplace_back("--events");
    args.emplace_back("none");
  }
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The first line of the summary that names a level: "  Level 1 (scene 1): win in ...".
std::string FirstLevelLine(const std::string& out) {
  const auto at = out.find("\n  Level ");
  return at == std::string::npos ? "" : out.substr(at + 1, out.find('\n', at + 1) - at - 1);
}

// The line of the end state that `replay` prints: "end state <hash> (recorded <hash>)".
std::string EndStateLine(const std::string& out) {
  const auto at = out.find("end state ");
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

TEST(ScenarioReplay, ARecordedRunReplaysToTheSameEndState) {
  TempDir data;
  const auto record = data.path() / "level2.rec";
  const ProgramResult played =
      RunProgram(RunArgs(data, {"--level", "1", "--seed", "7", "--record", record.string()}));
  ASSERT_EQ(played.exitCode, 0) << played.out;
  const InputRecord written = ReadInputRecord(record);
  ASSERT_FALSE(written.endHash.empty());
  EXPECT_EQ(written.seed, 7u);

  const ProgramResult replayed =
      RunProgram({"replay", "--content", ContentDir().string(), "--verify", record.string()});
  ASSERT_EQ(replayed.exitCode, 0) << replayed.out;
  EXPECT_EQ(EndStateLine(replayed.out),
            "end state " + written.endHash + " (recorded " + written.endHash + ")");
  // The replay tells the level as the run told it.
  EXPECT_NE(FirstLevelLine(played.out), "");
  EXPECT_EQ(FirstLevelLine(replayed.out), FirstLevelLine(played.out));
}

// A headless run ends a won level with the tap a player makes on the result menu, which is what
// stores the win: three default runs in a row play levels 1, 2 and 3 (each used to replay 1).
TEST(ScenarioRun, DefaultRunsInARowGoOnFromTheLevelReached) {
  TempDir data;
  for (const char* level :
       {"Level 1 (scene 0): win", "Level 2 (scene 1): win", "Level 3 (scene 2): win"}) {
    const ProgramResult run = RunProgram(RunArgs(data, {}));
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(FirstLevelLine(run.out).rfind(std::string("  ") + level, 0), 0u) << run.out;
  }
}

// A recording of a run that steers into a crash wall, played by the program: the level is lost
// and the money picked up before the crash is in the wallet when the program starts again.
TEST(ScenarioReplay, MoneyOfALostLevelSurvivesARestartOfTheProgram) {
  TempDir data;
  InputRecord record;
  {
    TempDir scratch;
    SessionOptions so;
    so.contentDir = ContentDir();
    so.dataDir = scratch.path();
    GameSession session(so);
    session.Start(0);
    WallSeeker seeker;
    RunOptions ro;
    ro.tailFrames = 0;  // the recording ends at the loss, before any retry
    const RunResult run = PlayHeadless(session, ro, seeker, {});
    ASSERT_EQ(run.levels.at(0).result, "lose");
    record.level = 0;
    record.frames = run.inputs;
    record.endHash = run.endHash;
  }
  const auto file = data.path() / "crash.rec";
  WriteInputRecord(file, record);
  const ProgramResult lost = RunProgram(RunArgs(data, {"--input", file.string()}));
  ASSERT_EQ(lost.exitCode, 0) << lost.out;
  EXPECT_NE(lost.out.find("lose"), std::string::npos) << lost.out;

  const ProgramResult again = RunProgram(RunArgs(data, {"--level", "0", "--events", "json"}));
  ASSERT_EQ(again.exitCode, 0) << again.out;
  const auto start = again.out.find("\"level_start\"");
  ASSERT_NE(start, std::string::npos) << again.out;
  const std::string line = again.out.substr(start, again.out.find('\n', start) - start);
  EXPECT_EQ(line.find("\"wallet\":0.0"), std::string::npos) << line;
  EXPECT_NE(line.find("\"wallet\":"), std::string::npos) << line;
}

// The game's own debug-log lines (the lights' flicker) stay out of the events unless asked for;
// text lines read as a person reads them, JSON keeps full precision.
TEST(ScenarioEvents, DebugLogLinesOnlyWithVerboseAndTimesToATenthInText) {
  TempDir data;
  const ProgramResult quiet = RunProgram(RunArgs(data, {"--level", "0", "--events", "text"}));
  ASSERT_EQ(quiet.exitCode, 0) << quiet.out;
  EXPECT_EQ(quiet.out.find("] log "), std::string::npos);
  EXPECT_TRUE(std::regex_search(quiet.out, std::regex(R"(level_end .* seconds=[0-9]+\.[0-9] )")))
      << quiet.out;
  EXPECT_FALSE(std::regex_search(quiet.out, std::regex(R"(=[0-9]+\.[0-9]{4,})"))) << quiet.out;

  TempDir again;
  const ProgramResult verbose =
      RunProgram(RunArgs(again, {"--level", "0", "--events", "json", "--verbose"}));
  ASSERT_EQ(verbose.exitCode, 0) << verbose.out;
  EXPECT_NE(verbose.out.find(R"("event":"log","text":"Flicker")"), std::string::npos);
  // The summary is the same run's, whatever the event lines.
  EXPECT_NE(verbose.out.find(R"("event":"summary")"), std::string::npos);
}

struct BadInput {
  const char* name;
  // The program's arguments for the case: `data` holds a played store, `scratch` takes the
  // case's own files.
  std::function<std::vector<std::string>(const TempDir& data, const TempDir& scratch)> args;
  int exitCode;
  const char* message;                        // a part of the error the program prints
  std::vector<std::string> environment = {};  // as RunProgram takes it
};

// Test names and failure messages show the case by its name.
void PrintTo(const BadInput& c, std::ostream* os) {
  *os << c.name;
}

class ProgramRefuses : public ::testing::TestWithParam<BadInput> {};

TEST_P(ProgramRefuses, WithAMessageAnExitCodeAndAnUnchangedStore) {
  const BadInput& c = GetParam();
  TempDir data;
  TempDir scratch;
  // A store with progress in it: the refused run must leave it byte for byte.
  ASSERT_EQ(RunProgram(RunArgs(data, {"--level", "0"})).exitCode, 0);
  const auto before = Snapshot(data.path());
  const ProgramResult result = RunProgram(c.args(data, scratch), c.environment);
  EXPECT_EQ(result.exitCode, c.exitCode) << result.out;
  EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("summary"), std::string::npos) << result.out;
  EXPECT_EQ(Snapshot(data.path()), before);
}

std::string CopyContentWith(const TempDir& dir, const std::string& file, const std::string& body) {
  const auto copy = dir.path() / "content-copy";
  std::filesystem::copy(ContentDir(), copy, std::filesystem::copy_options::recursive);
  std::ofstream(copy / file, std::ios::binary | std::ios::trunc) << body;
  return copy.string();
}

std::string RecordedFile(const TempDir& dir,
                         const std::function<std::string(std::string)>& damage) {
  const auto file = dir.path() / "run.rec";
  InputRecord record;
  record.level = 0;
  record.frames.resize(120);
  record.frames[10].pointerPressed = true;
  WriteInputRecord(file, record);
  const std::string body = ReadFile(file);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << damage(body);
  return file.string();
}

std::vector<std::string> WithData(const TempDir& dir, std::vector<std::string> more) {
  std::vector<std::string> args = {"run", "--data-dir", dir.path().string()};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, ProgramRefuses,
    ::testing::Values(
        BadInput{"UnknownLevel",
                 [](const TempDir& d, const TempDir&) {
                   return RunArgs(d, {"--level", "6"});
                 },
                 2, "--level: there is no level 6; the build has 6 scenes, 0 to 5"},
        BadInput{"NegativeLevel",
                 [](const TempDir& d, const TempDir&) {
                   return RunArgs(d, {"--level", "-7"});
                 },
                 2, "--level: -7 is out of range; give a whole number from -1 to 1000000"},
        BadInput{"MissingContent",
                 [](const TempDir& d, const TempDir& s) {
                   return WithData(d, {"--content", (s.path() / "nowhere").string()});
                 },
                 3, "does not exist"},
        BadInput{"CorruptScene",
                 [](const TempDir& d, const TempDir& s) {
                   return WithData(d, {"--content", CopyContentWith(s, "scenes/level_3.json",
                                                                    "{\"objects\": [")});
                 },
                 3, "scenes/level_3.json"},
        BadInput{"SceneWithAnUnknownComponent",
                 [](const TempDir& d, const TempDir& s) {
                   return WithData(
                       d,
                       {"--content", CopyContentWith(s, "scenes/level_2.json",
                                                     R"({"objects": [{"name": "X", "components": )"
                                                     R"([{"type": "Hovercraft"}]}]})")});
                 },
                 3, "Hovercraft"},
        BadInput{"MissingUpgradeAsset",
                 [](const TempDir& d, const TempDir& s) {
                   const std::string copy = CopyContentWith(s, "upgrades.json", "");
                   std::filesystem::remove(std::filesystem::path(copy) / "upgrades.json");
                   return WithData(d, {"--content", copy});
                 },
                 3, "upgrades.json"},
        BadInput{"TruncatedInputFile",
                 [](const TempDir& d, const TempDir& s) {
                   return RunArgs(d, {"--input", RecordedFile(s, [](std::string body) {
                                        return body.substr(0, body.size() / 2);
                                      })});
                 },
                 2, "run.rec"},
        BadInput{"CorruptInputFile",
                 [](const TempDir& d, const TempDir& s) {
                   return RunArgs(d, {"--input", RecordedFile(s, [](std::string body) {
                                        for (std::size_t i = 40; i < body.size(); i += 7)
                                          body.replace(i, 1, 1, '\x7f');
                                        return body;
                                      })});
                 },
                 2, "run.rec"},
        BadInput{"UnwritableDataFolder",
                 [](const TempDir&, const TempDir& s) {
                   // A folder below a plain file can never be made, not even by root.
                   std::ofstream(s.path() / "plain-file") << "x";
                   return std::vector<std::string>{"run", "--content", ContentDir().string(),
                                                   "--data-dir",
                                                   (s.path() / "plain-file" / "data").string()};
                 },
                 3, "cannot be used"},
        // Output files are opened before the first frame: the run stops before it plays.
        BadInput{"RecordFileInAMissingFolder",
                 [](const TempDir& d, const TempDir& s) {
                   return RunArgs(d, {"--record", (s.path() / "no" / "run.rec").string()});
                 },
                 2, "the record file "},
        BadInput{"StoreJournalInAMissingFolder",
                 [](const TempDir& d, const TempDir& s) {
                   return RunArgs(d, {"--store-journal", (s.path() / "no" / "j.txt").string()});
                 },
                 2, "the store journal "},
        // An output file that is one of the player's files, under any name, is refused before
        // anything is opened for writing; files are told apart by what they are, not by name.
        BadInput{"RecordOntoTheStore",
                 [](const TempDir& d, const TempDir&) {
                   return RunArgs(d, {"--record", (d.path() / "motorcade.db").string()});
                 },
                 2, "is one of the player's files"},
        BadInput{"JournalOntoTheStore",
                 [](const TempDir& d, const TempDir&) {
                   return RunArgs(d, {"--store-journal", (d.path() / "motorcade.db").string()});
                 },
                 2, "is one of the player's files"},
        BadInput{"RecordOntoTheStoresLogBeforeItExists",
                 [](const TempDir& d, const TempDir&) {
                   return RunArgs(d, {"--record", (d.path() / "motorcade.db-wal").string()});
                 },
                 2, "is one of the player's files"},
        BadInput{"JournalOntoTheStoresSharedMemory",
                 [](const TempDir& d, const TempDir&) {
                   return RunArgs(d, {"--store-journal", (d.path() / "motorcade.db-shm").string()});
                 },
                 2, "is one of the player's files"},
        BadInput{"RecordOntoTheAnalyticsFile",
                 [](const TempDir& d, const TempDir&) {
                   return RunArgs(d, {"--record", (d.path() / "analytics.jsonl").string()});
                 },
                 2, "is one of the player's files"},
        BadInput{"RecordOntoAHardLinkOfTheStore",
                 [](const TempDir& d, const TempDir& s) {
                   std::filesystem::create_hard_link(d.path() / "motorcade.db", s.path() / "x.rec");
                   return RunArgs(d, {"--record", (s.path() / "x.rec").string()});
                 },
                 2, "is one of the player's files"},
        BadInput{"JournalThroughALinkedFolder",
                 [](const TempDir& d, const TempDir& s) {
                   std::filesystem::create_directory_symlink(d.path(), s.path() / "alias");
                   return RunArgs(
                       d, {"--store-journal", (s.path() / "alias" / "social.jsonl").string()});
                 },
                 2, "is one of the player's files"},
        BadInput{"RecordAndJournalOntoOneFile",
                 [](const TempDir& d, const TempDir& s) {
                   const std::string file = (s.path() / "both.txt").string();
                   return RunArgs(d, {"--record", file, "--store-journal", file});
                 },
                 2, "the record file and the store journal are one file"},
        BadInput{"ScreenshotOntoTheStore",
                 [](const TempDir& d, const TempDir&) {
                   return std::vector<std::string>{
                       "play",       "--content",       ContentDir().string(),
                       "--data-dir", d.path().string(), "--frames",
                       "1",          "--screenshot",    (d.path() / "motorcade.db").string()};
                 },
                 2, "is one of the player's files"},
        BadInput{"MissingInputFile",
                 [](const TempDir& d, const TempDir& s) {
                   return RunArgs(d, {"--input", (s.path() / "none.rec").string()});
                 },
                 2, "none.rec"},
        BadInput{"UnknownOption",
                 [](const TempDir& d, const TempDir&) { return RunArgs(d, {"--bogus"}); }, 2,
                 "--bogus"},
        BadInput{"NoLevels",
                 [](const TempDir& d, const TempDir&) {
                   return RunArgs(d, {"--levels", "0"});
                 },
                 2, "--levels: 0 is out of range; give a whole number from 1 to 1000000"},
        BadInput{"TooManyLevels",
                 [](const TempDir& d, const TempDir&) {
                   return RunArgs(d, {"--levels", "1e20"});
                 },
                 2, "--levels: 1e20 is not a whole number; give 1 to 1000000"},
        BadInput{"SeedBeyond32Bits",
                 [](const TempDir& d, const TempDir&) {
                   return RunArgs(d, {"--seed", "4294967296"});
                 },
                 2, "--seed: 4294967296 is out of range; give a whole number from 0 to 4294967295"},
        BadInput{"ContentNamedByTheEnvironmentIsMissing",
                 [](const TempDir& d, const TempDir&) {
                   return std::vector<std::string>{"run", "--data-dir", d.path().string()};
                 },
                 3,
                 "the content folder /nowhere/at/all does not exist",
                 {"MOTORCADE_CONTENT=/nowhere/at/all"}}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; });

// An empty path (an unset variable in a script) is refused by the option's name for every path
// option, before anything is read or written: an empty --data-dir once meant the player's own
// data folder.
TEST(ProgramOptions, EmptyPathsAreRefusedByName) {
  TempDir scratch;
  const std::string content = ContentDir().string();
  const std::string data = (scratch.path() / "data").string();
  const std::string record = RecordedFile(scratch, [](std::string body) { return body; });
  struct Case {
    std::vector<std::string> args;
    const char* option;
  };
  const Case cases[] = {
      {{"run", "--content", content, "--data-dir", ""}, "--data-dir"},
      {{"run", "--content", "", "--data-dir", data}, "--content"},
      {{"run", "--content", content, "--data-dir", data, "--record", ""}, "--record"},
      {{"run", "--content", content, "--data-dir", data, "--store-journal", ""}, "--store-journal"},
      {{"run", "--content", content, "--data-dir", data, "--input", ""}, "--input"},
      {{"replay", "--content", content, ""}, "file"},
      {{"replay", "--content", "", record}, "--content"},
      {{"check", "--content", ""}, "--content"},
      // Counted frames, so that a window that opens all the same closes again.
      {{"play", "--frames", "1", "--content", content, "--data-dir", ""}, "--data-dir"},
      {{"play", "--frames", "1", "--content", "", "--data-dir", data}, "--content"},
      {{"play", "--frames", "1", "--content", content, "--data-dir", data, "--screenshot", ""},
       "--screenshot"},
      {{"play", "--frames", "1", "--content", content, "--data-dir", data, "--input", ""},
       "--input"},
  };
  const auto home = scratch.path() / "home";
  for (const Case& c : cases) {
    const ProgramResult result =
        RunProgram(c.args, {"XDG_DATA_HOME=" + home.string(), "HOME=" + home.string()});
    EXPECT_EQ(result.exitCode, 2) << c.args[0] << ' ' << c.option << ": " << result.out;
    EXPECT_NE(result.out.find(std::string(c.option) + ": an empty path"), std::string::npos)
        << result.out;
  }
  EXPECT_FALSE(std::filesystem::exists(home));
  EXPECT_FALSE(std::filesystem::exists(data));
}

}  // namespace
}  // namespace motorcade::scenario
