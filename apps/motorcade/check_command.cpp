/*
 * Adds the check subcommand, which loads a content folder, holds it to the authoring contract and
 * turns the result into an exit code. The problems go to standard output, one per line, while the
 * count and the refusals go to standard error, so the list can be piped on its own. Component
 * classes are registered before the contract is applied, since a rule counts only once the classes
 * it names are known.
 */
#include <iostream>
#include <memory>

#include "authoring_contract.h"
#include "commands.h"
#include "engine/content/content_checks.h"
#include "engine/content/content_error.h"
#include "engine/content/content_library.h"
#include "exit_codes.h"
#include "session/game_session.h"

namespace motorcade {
namespace {

// Loads all content of `dir` and checks the authoring contract; one line per problem.
int Check(const std::string& dir) {
  if (!HaveContent("check", dir)) return kExitBadContent;
  EnsureComponentsRegistered();
  std::error_code ec;
  // With an error_code the test returns false instead of throwing, so a missing folder ends in
  // exit code 3 like a plain file.
  if (!std::filesystem::is_directory(dir, ec)) {
    std::cerr << "check: the content folder " << dir
              << (std::filesystem::exists(dir, ec) ? " is not a folder\n" : " does not exist\n");
    return kExitBadContent;
  }
  ContentLibrary library(dir);
  ContentChecks& checks = ContentChecks::Global();
  AddAuthoringContract(checks);
  const auto problems = CheckContent(library, checks);
  for (const auto& line : problems) std::cout << line << '\n';
  if (!problems.empty()) {
    std::cerr << "check: " << problems.size() << " problem(s) in " << dir << '\n';
    return kExitBadContent;
  }
  std::cout << "check: " << dir << " is complete\n";
  return kExitSuccess;
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<CommonOptions>();
  CLI::App* check =
      app.add_subcommand("check", "Load every scene and template and check the authoring contract");
  AddContentOption(*check, *options);
  // Runs during app.parse, after this function has returned: the captured shared pointer keeps the
  // option's storage alive, and the caller's exitCode must outlive the parse.
  check->callback([options, &exitCode] { exitCode = Check(options->content); });
}

}  // namespace motorcade
