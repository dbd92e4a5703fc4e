/*
 * Builds the exception for refused content, composing the full what() text once while keeping its
 * parts for the accessors.
 */
#include "engine/content/content_error.h"

namespace motorcade {
namespace {

// The whole document has the empty pointer, which would read as nothing in a message.
std::string ShownPointer(const std::string& pointer) {
  return pointer.empty() ? "(document root)" : pointer;
}

}  // namespace

// Passes copies on, not moves, because the message expression reads the same parameters and the
// order in which arguments are evaluated is unspecified. Line and column 0 mean that no text
// position is known.
ContentError::ContentError(std::string file, std::string pointer, std::string problem)
    : ContentError(file, pointer, problem, file + ": " + ShownPointer(pointer) + ": " + problem, 0,
                   0) {}

ContentError::ContentError(std::string file, std::string pointer, std::string problem,
                           std::string message, int line, int column)
    : std::runtime_error(message),
      file_(std::move(file)),
      pointer_(std::move(pointer)),
      problem_(std::move(problem)),
      line_(line),
      column_(column) {}

ContentError ContentError::NotJson(std::string file, int line, int column,
                                   const std::string& detail) {
  std::string problem = "not valid JSON: " + detail;
  std::string message =
      file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + problem;
  return ContentError(std::move(file), "", std::move(problem), std::move(message), line, column);
}

}  // namespace motorcade
