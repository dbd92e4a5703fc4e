// `motorcade check` as a level designer runs it: the built program on a content folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// What one run left behind: its exit code, or -1 if it did not exit normally, and its standard
// output.
struct CheckRun {
  int status;
  std::string out;
};

CheckRun RunCheck(const std::string& args) {
  // popen captures standard output alone, so problems must be printed there to be seen here.
  // Standard error is discarded rather than mixed into the test's own output.
  const std::string command = std::string(MOTORCADE_BINARY) + " check " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) out += buffer.data();
  // pclose waits for the program to end and returns a wait status, from which the macros below
  // take the exit code. The output is read to its end first, so the program cannot block on a full
  // pipe.
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class CheckCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests work on a copy, so breaking files leaves the source tree alone. The process id keeps
    // parallel runs apart.
    copy_ = fs::temp_directory_path() / ("motorcade_check_" + std::to_string(::getpid()));
    fs::remove_all(copy_);
    fs::copy(fs::path(MOTORCADE_SOURCE_DIR) / "tests/data/content_small", copy_,
             fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(copy_); }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(copy_ / name) << text;
  }
  fs::path copy_;
};

TEST_F(CheckCommandTest, GoodFoldersPass) {
  const CheckRun small = RunCheck("--content " + copy_.string());
  EXPECT_EQ(small.status, 0) << small.out;
  // The project's own content, which the program uses by default.
  const CheckRun own = RunCheck("");
  EXPECT_EQ(own.status, 0) << own.out;
}

// Four files are broken in four different ways and must all be reported by one run, so the check
// may not stop at the first problem.
TEST_F(CheckCommandTest, BrokenFolderListsEachProblemAndFails) {
  Write("scenes/Level1.json", "{\"objects\": [\n  {\"name\": \"Street\"\n]}");
  Write("scenes/Level2.json",
        R"({"objects": [{"name": "Street", "components": [{"type": "NoSuchThing"}]}]})");
  Write("templates/Loop.json",
        R"({"name": "Loop", "children": [{"template": "templates/Loop.json"}]})");
  Write("templates/Car.json", R"({"name": "Car", "transform": {"position": [0, "up", 0]}})");

  const CheckRun run = RunCheck("--content " + copy_.string());
  EXPECT_EQ(run.status, 3);  // the content cannot be used
  for (const char* line : {
           "scenes/Level1.json:3:1: not valid JSON",
           "scenes/Level2.json: /objects/0/components/0/type: unknown component type "
           "\"NoSuchThing\"",
           "templates/Car.json: /transform/position: expected an array of three numbers",
           "templates/Loop.json: /children/0/template: expected a template that does not "
           "contain itself (template cycle: templates/Loop.json -> templates/Loop.json)",
       }) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n---\n" << run.out;
  }
  // One line per problem: the broken car template is reported once.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 4) << run.out;
}

}  // namespace
