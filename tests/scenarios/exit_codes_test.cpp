// The program's exit codes, one row per way a command ends, and the documents that list them.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "scenario_support.h"
#include "session/input_record.h"

namespace motorcade::scenario {
namespace {

// One way for a command to end. The arguments come from a function because the rows are built when
// the tests are registered, before any scratch folder exists.
struct Ending {
  const char* name;
  std::function<std::vector<std::string>(const TempDir& scratch)> args;
  int exitCode;
  const char* message;  // a part of what the program prints
};

// GoogleTest finds this through the namespace of Ending, so it has to stay beside the type;
// without it a failure would show the row as raw bytes.
void PrintTo(const Ending& c, std::ostream* os) {
  *os << c.name;
}

// The arguments common to every `run` here, with the row's own after them. Stored data goes into
// the scratch folder, so a run neither reads nor changes a player's own.
std::vector<std::string> RunArgs(const TempDir& scratch, std::vector<std::string> more) {
  std::vector<std::string> args = {"run",
                                   "--content",
                                   ContentDir().string(),
                                   "--data-dir",
                                   (scratch.path() / "data").string(),
                                   "--events",
                                   "none"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// A recorded run of level 1 whose end line claims another end state.
std::string RecordWithAnotherEnd(const TempDir& scratch) {
  // The level is first played by the program itself, so the inputs in the record are real ones.
  const auto file = scratch.path() / "run.rec";
  const ProgramResult played =
      RunProgram(RunArgs(scratch, {"--level", "0", "--record", file.string()}));
  EXPECT_EQ(played.exitCode, 0) << played.out;
  InputRecord record = ReadInputRecord(file);
  // Only the claimed end state is changed. The inputs stay as recorded, so the replay goes through
  // the level and the difference shows up at its end.
  record.endHash = "0000000000000000";
  WriteInputRecord(file, record);
  return file.string();
}

// Holds no state; it exists so that each Ending becomes a test of its own, with its own name in
// the report.
class ProgramEnds : public ::testing::TestWithParam<Ending> {};

TEST_P(ProgramEnds, WithItsExitCode) {
  const Ending& c = GetParam();
  // Declared before the arguments are built and alive until the program has ended, as the rows put
  // files into it that the program reads.
  TempDir scratch;
  // Without a display: `play` must refuse rather than draw where nobody sees it.
  const ProgramResult result = RunProgram(c.args(scratch), {"-DISPLAY", "-WAYLAND_DISPLAY"});
  EXPECT_EQ(result.exitCode, c.exitCode) << result.out;
  EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
}

// The last argument names each test after its row, so the names have to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Codes, ProgramEnds,
    ::testing::Values(
        Ending{"Success",
               [](const TempDir& s) {
                 return RunArgs(s, {"--level", "0"});
               },
               0, "summary: 1 level(s)"},
        Ending{"Help", [](const TempDir&) { return std::vector<std::string>{"--help"}; }, 0,
               "Exit codes:"},
        Ending{"Version", [](const TempDir&) { return std::vector<std::string>{"--version"}; }, 0,
               "motorcade " MOTORCADE_TEST_VERSION},
        Ending{"LevelNotEndedInTime",
               [](const TempDir& s) {
                 // One simulated second is far too short for a level, which takes at least half a
                 // minute, so the limit is what ends this run.
                 return RunArgs(s, {"--level", "0", "--time-limit", "1"});
               },
               1, "the level did not end within 1 simulated seconds"},
        Ending{"OptionOutOfRange",
               [](const TempDir& s) {
                 // 2 is a finite number, so this row reaches the range check and not the refusal
                 // of non-finite numbers tested below.
                 return RunArgs(s, {"--dt", "2"});
               },
               2, "--dt: 2 is out of range; give a number from 0.0001 to 1"},
        Ending{"WindowTooSmall",
               [](const TempDir&) {
                 // There is no display in this test, yet the code is 2 and not 6: the options are
                 // judged before a display is looked for.
                 return std::vector<std::string>{"play", "--size", "10x10"};
               },
               2, "--size: 10x10 is out of range; give each side from 16 to 16384 pixels"},
        Ending{"ScreenshotInAMissingFolder",
               [](const TempDir& s) {
                 // The folder `no` is never created, and the program has to refuse the path
                 // instead of making the folder. As above, this comes before the missing display.
                 return std::vector<std::string>{"play", "--frames", "1", "--screenshot",
                                                 (s.path() / "no" / "shot.png").string()};
               },
               2, "the screenshot file "},
        // A device that takes the opening and refuses every byte: the run plays, then says
        // that its journal was lost.
        Ending{"StoreJournalOnAFullDevice",
               [](const TempDir& s) {
                 return RunArgs(s, {"--level", "0", "--store-journal", "/dev/full"});
               },
               2,
               "the store journal /dev/full could not be written in full: No space left on device"},
        Ending{"ContentWithProblems",
               [](const TempDir& s) {
                 const auto copy = s.path() / "content";
                 std::filesystem::copy(ContentDir(), copy,
                                       std::filesystem::copy_options::recursive);
                 // The array is never closed, so the file cannot be parsed. The row expects only
                 // the file name.
                 std::ofstream(copy / "scenes/level_2.json") << "{\"objects\": [";
                 return std::vector<std::string>{"check", "--content", copy.string()};
               },
               3, "scenes/level_2.json"},
        Ending{"ReplayDiffers",
               [](const TempDir& s) {
                 // Preparing this row plays a whole level, before the replay under test starts.
                 return std::vector<std::string>{"replay", "--content", ContentDir().string(),
                                                 "--verify", RecordWithAnotherEnd(s)};
               },
               4, "the end state differs from the recorded one"},
        Ending{
            "PlayWithoutADisplay",
            [](const TempDir& s) {
              return std::vector<std::string>{"play", "--data-dir", (s.path() / "data").string()};
            },
            6, "there is no display"}),
    [](const ::testing::TestParamInfo<Ending>& info) { return info.param.name; });

// Every float option refuses what is not a finite number, by name, before anything is played:
// a NaN frame time once slipped past the range check and made the frame limit NaN.
TEST(ProgramOptions, FloatOptionsRefuseNonFiniteNumbers) {
  TempDir scratch;
  for (const char* flag : {"--dt", "--time-limit"}) {
    // 1e999 is written as a number but is too large for a double and becomes infinity, so it has
    // to be refused like the others.
    for (const char* value : {"nan", "-nan", "inf", "-inf", "1e999", "NaN"}) {
      const ProgramResult result = RunProgram(RunArgs(scratch, {flag, value}));
      EXPECT_EQ(result.exitCode, 2) << flag << ' ' << value << ": " << result.out;
      // The message must repeat the value as it was typed, not as it was parsed: "1e999" and not
      // "inf".
      EXPECT_NE(result.out.find(std::string(flag) + ": " + value + " is not a finite number"),
                std::string::npos)
          << result.out;
    }
  }
  // All the refused runs share this scratch folder, so one look at the end shows that none of them
  // got as far as creating its data folder.
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "data"));
}

// The codes `--help` prints are the codes docs/run.md lists.
TEST(ProgramOptions, HelpAndTheRunPageListTheSameExitCodes) {
  const ProgramResult help = RunProgram({"--help"});
  std::set<int> inHelp;
  // A newline, two spaces, one digit and two spaces. The newline that ends a row is not part of
  // its match, so it is free to begin the next one.
  const std::regex helpRow(R"(\n  ([0-9])  )");
  for (std::sregex_iterator it(help.out.begin(), help.out.end(), helpRow), end; it != end; ++it)
    inHelp.insert(std::stoi((*it)[1]));
  const std::string page = ReadFile(std::filesystem::path(MOTORCADE_SOURCE_DIR) / "docs/run.md");
  std::set<int> inPage;
  // A table row whose first cell is a number of any length, so a code of two digits on the page
  // would make the sets differ.
  const std::regex pageRow(R"(\n\| ([0-9]+) \|)");
  for (std::sregex_iterator it(page.begin(), page.end(), pageRow), end; it != end; ++it)
    inPage.insert(std::stoi((*it)[1]));
  // The fixed set is needed beside the comparison below: if both patterns stopped matching, two
  // empty sets would be equal.
  EXPECT_EQ(inHelp, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7})) << help.out;
  EXPECT_EQ(inPage, inHelp);
}

}  // namespace
}  // namespace motorcade::scenario
