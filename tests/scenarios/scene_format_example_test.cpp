// The complete example of docs/scene-format.md is a level that `check` accepts and that plays to a
// win: its files, written into a copy of the shipped content (its build list replacing the shipped
// one), pass the authoring contract. A document that drifts from the game fails here.

#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "scenario_support.h"

namespace motorcade::scenario {
namespace {

namespace fs = std::filesystem;

// The files of the section `heading` of a Markdown document: each JSON block, keyed by the file
// name written in backquotes at the start of the paragraph above it.
std::map<std::string, std::string> ExampleFiles(const std::string& markdown,
                                                const std::string& heading) {
  std::map<std::string, std::string> files;
  std::istringstream in(markdown);
  const std::regex fileLine(R"(^`([^`]+\.json)`.*)");
  std::string line;
  std::string name;
  bool inSection = false;
  while (std::getline(in, line)) {
    if (line.starts_with("## ")) {
      inSection = line == "## " + heading;
      continue;
    }
    if (!inSection) continue;
    std::smatch match;
    if (std::regex_match(line, match, fileLine)) {
      name = match[1];
    } else if (line == "```json" && !name.empty()) {
      std::string text;
      while (std::getline(in, line) && line != "```") text += line + "\n";
      files[name] = text;
      name.clear();
    }
  }
  return files;
}

TEST(SceneFormatDoc, CompleteExampleChecksAndWins) {
  const auto files = ExampleFiles(ReadFile(fs::path(MOTORCADE_SOURCE_DIR) / "docs/scene-format.md"),
                                  "A complete example");
  // The example names its own build list, so its scene is the only one checked.
  ASSERT_TRUE(files.contains("build.json"));
  ASSERT_GE(files.size(), 2u);

  const TempDir root;
  const fs::path content = root.path() / "content";
  fs::copy(ContentDir(), content, fs::copy_options::recursive);
  for (const auto& [name, text] : files) {
    SCOPED_TRACE(name);
    fs::create_directories((content / name).parent_path());
    std::ofstream(content / name) << text;
  }
  const ProgramResult checked = RunProgram({"check", "--content", content.string()});
  EXPECT_EQ(checked.exitCode, 0) << checked.out;
  EXPECT_EQ(checked.out, "check: " + content.string() + " is complete\n");
  const ProgramResult run =
      RunProgram({"run", "--content", content.string(), "--data-dir",
                  (root.path() / "data").string(), "--events", "none", "--levels", "1"});
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("Level 1 (scene 0): win"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace motorcade::scenario
