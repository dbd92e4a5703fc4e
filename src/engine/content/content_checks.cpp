/*
 * Validates a content folder as a whole and gathers the problems as text lines instead of stopping
 * at the first. CheckContent loads the layer file, the scenes of the build list and the templates,
 * catching each refusal, and then hands what did load to ContentChecks::Run. A check may therefore
 * see fewer scenes or templates than the folder names.
 */
#include "engine/content/content_checks.h"

#include <algorithm>

#include "engine/content/content_error.h"
#include "engine/content/content_library.h"
#include "engine/core/component_registry.h"

namespace motorcade {

void ContentChecks::Add(ContentCheck check) {
  checks_.push_back(std::move(check));
}

std::vector<std::string> ContentChecks::Run(const CheckedContent& content,
                                            const ComponentRegistry& registry) const {
  std::vector<std::string> problems;
  for (const auto& check : checks_) {
    // An empty requiredTypes makes all_of true, so a check that names no types runs for every
    // registry.
    const bool applies = std::all_of(check.requiredTypes.begin(), check.requiredTypes.end(),
                                     [&](const std::string& t) { return registry.Find(t); });
    if (applies) check.run(content, problems);
  }
  return problems;
}

ContentChecks& ContentChecks::Global() {
  static ContentChecks checks;
  return checks;
}

std::vector<std::string> CheckContent(ContentLibrary& library, const ContentChecks& checks) {
  std::vector<std::string> problems;
  auto report = [&](const std::string& line) {
    // A broken template refuses every file that uses it; say so once.
    if (std::find(problems.begin(), problems.end(), line) == problems.end()) {
      problems.push_back(line);
    }
  };
  CheckedContent content{library, {}, {}};
  try {
    (void)library.ReadLayers();
  } catch (const ContentError& e) {
    report(e.what());
  }
  // The outer catch is for the build list itself: if that is refused no scene is loaded, but the
  // templates below are still checked. The inner catch loses one scene only.
  try {
    for (const auto& file : library.ReadBuildList()) {
      try {
        content.scenes.push_back(library.LoadScene(file));
      } catch (const ContentError& e) {
        report(e.what());
      }
    }
  } catch (const ContentError& e) {
    report(e.what());
  }
  for (const auto& file : library.TemplateFiles()) {
    try {
      content.templates.push_back(library.TemplateBlueprint(file));
    } catch (const ContentError& e) {
      report(e.what());
    }
  }
  for (const auto& line : checks.Run(content, library.components())) report(line);
  return problems;
}

std::string ObjectPath(const Blueprint& blueprint, int node) {
  std::string path;
  // Climbs from the node to the root, putting each name in front: "Bar", "President/Bar",
  // "Convoy/President/Bar". A negative parent ends the climb, and a negative node gives an empty
  // path.
  for (int i = node; i >= 0; i = blueprint.nodes()[i].parent) {
    path = blueprint.nodes()[i].name + (path.empty() ? "" : "/" + path);
  }
  return path;
}

}  // namespace motorcade
