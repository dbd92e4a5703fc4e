#include "commands.h"

namespace motorcade {

void AddContentOption(CLI::App& command, CommonOptions& options) {
  command.add_option("--content", options.content, "Content folder (scenes, templates, assets)")
      ->capture_default_str();
}

void AddDataDirOption(CLI::App& command, CommonOptions& options) {
  command.add_option("--data-dir", options.dataDir,
                     "Folder of the saved progress and the analytics files "
                     "(default: $XDG_DATA_HOME/motorcade or ~/.local/share/motorcade)");
}

}  // namespace motorcade
