// The README's command list, the man page and the bash completion name every option that the
// program's own --help lists for each subcommand, so they cannot drift from it.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "scenario_support.h"

namespace motorcade::scenario {
namespace {

const std::filesystem::path kSource = MOTORCADE_SOURCE_DIR;

// The long options of a text, as whole words ("--level" is not found in "--levels").
std::set<std::string> Options(const std::string& text) {
  std::set<std::string> found;
  const std::regex option(R"((?:^|[^a-z-])(--[a-z][a-z-]*[a-z]))");
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
    found.insert((*it)[1]);
  return found;
}

// The options `motorcade COMMAND --help` lists, --help itself left out.
std::set<std::string> HelpOptions(const std::string& command) {
  const ProgramResult help = RunProgram({command, "--help"});
  std::set<std::string> options;
  const std::regex row(R"(\n  (?:-h,)?(--[a-z-]+))");
  for (std::sregex_iterator it(help.out.begin(), help.out.end(), row), end; it != end; ++it)
    options.insert((*it)[1]);
  options.erase("--help");
  return options;
}

// The lines from the one that starts with `start` up to the next that does not start with a
// space: a command's entry in the README's command list.
std::string Entry(const std::string& text, const std::string& start) {
  const auto line = text.find("\n" + start);
  if (line == std::string::npos) return "";
  const auto at = line + 1;
  auto end = text.find('\n', at);
  while (end != std::string::npos && end + 1 < text.size() && text[end + 1] == ' ')
    end = text.find('\n', end + 1);
  return text.substr(at, end - at);
}

// The line that holds `part`: a command's case in the completion script.
std::string LineWith(const std::string& text, const std::string& part) {
  const auto at = text.find(part);
  if (at == std::string::npos) return "";
  return text.substr(at, text.find('\n', at) - at);
}

// A subcommand's section of the man page, with roff's escaped hyphens made plain.
std::string ManSection(const std::string& page, const std::string& command) {
  const auto at = page.find(".SS " + command + "\n");
  if (at == std::string::npos) return "";
  const auto end = page.find("\n.S", at + 1);
  return std::regex_replace(page.substr(at, end - at), std::regex(R"(\\-)"), "-");
}

TEST(ProgramHelp, ReadmeManPageAndCompletionNameEveryOptionOfEachCommand) {
  const std::string readme = ReadFile(kSource / "README.md");
  const std::string man = ReadFile(kSource / "packaging/motorcade.6");
  const std::string completion = ReadFile(kSource / "packaging/motorcade.bash");
  for (const std::string command : {"play", "run", "replay", "check"}) {
    SCOPED_TRACE(command);
    const std::set<std::string> help = HelpOptions(command);
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(Options(Entry(readme, "motorcade " + command + " ")), help);
    EXPECT_EQ(Options(ManSection(man, command)), help);
    std::set<std::string> completed = Options(LineWith(completion, command + ") opts="));
    completed.erase("--help");
    EXPECT_EQ(completed, help);
  }
}

}  // namespace
}  // namespace motorcade::scenario
