#include "content_option.h"

#include <deque>

namespace motorcade {

std::string& AddContentOption(CLI::App& subcommand) {
  // One value per subcommand, alive as long as the program parses and runs.
  static std::deque<std::string> values;
  std::string& dir = values.emplace_back(MOTORCADE_DEFAULT_CONTENT);
  subcommand.add_option("--content", dir, "Folder of scenes, templates and assets")
      ->check(CLI::ExistingDirectory)
      ->capture_default_str();
  return dir;
}

}  // namespace motorcade
