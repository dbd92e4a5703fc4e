#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/blueprint.h"

namespace motorcade {

class ComponentRegistry;
class ContentLibrary;

// What the checks of the authoring contract see: every scene of the build list and every
// template of the folder, validated.
struct CheckedContent {
  ContentLibrary& library;
  std::vector<std::shared_ptr<const Blueprint>> scenes;  // in build order
  std::vector<std::shared_ptr<const Blueprint>> templates;
};

// One rule that content must follow. It applies only once every component type it names is
// registered, so the contract can list rules for game classes before they exist.
struct ContentCheck {
  std::string name;
  std::vector<std::string> requiredTypes;
  // Appends one line "<file>: <what>" per problem.
  std::function<void(const CheckedContent&, std::vector<std::string>& problems)> run;
};

// The named checks of the authoring contract; each game subsystem adds the rules it relies on.
class ContentChecks {
 public:
  void Add(ContentCheck check);
  [[nodiscard]] const std::vector<ContentCheck>& checks() const { return checks_; }
  // Problems found by the checks whose types are all registered in `registry`.
  [[nodiscard]] std::vector<std::string> Run(const CheckedContent& content,
                                             const ComponentRegistry& registry) const;

  static ContentChecks& Global();

 private:
  std::vector<ContentCheck> checks_;
};

// Loads every scene of the build list and every template, then runs `checks`. Returns one line
// per problem: first the files the loader refuses, then what the checks find.
std::vector<std::string> CheckContent(ContentLibrary& library, const ContentChecks& checks);

// The names of the objects from the root down to `node` ("Convoy/President/Bar").
std::string ObjectPath(const Blueprint& blueprint, int node);

}  // namespace motorcade
