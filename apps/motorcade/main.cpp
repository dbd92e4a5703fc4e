// motorcade: the one program of the game. Subcommands: play (window), run (headless),
// replay, check.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "authoring_contract.h"
#include "content_option.h"
#include "engine/content/content_checks.h"
#include "engine/content/content_library.h"
#include "engine/core/component_registry.h"
#include "game_components.h"

namespace {

// Loads all content of `dir` and checks the authoring contract; one line per problem.
int Check(const std::string& dir) {
  using namespace motorcade;
  ContentLibrary library(dir);
  ContentChecks& checks = ContentChecks::Global();
  AddAuthoringContract(checks);
  const auto problems = CheckContent(library, checks);
  for (const auto& line : problems) std::cout << line << '\n';
  if (!problems.empty()) {
    std::cerr << "check: " << problems.size() << " problem(s) in " << dir << '\n';
    return 1;
  }
  std::cout << "check: " << dir << " is complete\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Motorcade: escort the president's car down the street.\n"
      "Guards keep formation and absorb hits, protestors run at the convoy, money lies\n"
      "on the road, crash walls wreck cars and the finish line wins the level."};
  app.set_version_flag("--version", std::string("motorcade ") + MOTORCADE_VERSION);
  app.require_subcommand(0, 1);

  CLI::App* check =
      app.add_subcommand("check", "Load every scene and template and check the authoring contract");
  const std::string& checkContent = motorcade::AddContentOption(*check);

  CLI11_PARSE(app, argc, argv);
  motorcade::RegisterAllComponents(motorcade::ComponentRegistry::Global());
  if (check->parsed()) return Check(checkContent);
  std::cout << app.help();
  return 0;
}
