#pragma once

#include <stdexcept>
#include <string>

namespace motorcade {

// A content file the loader refuses. It names the file (relative to the content folder), the JSON
// pointer of the offending value and what was expected there; a file that is not JSON names the
// line and column instead.
class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string pointer, std::string problem);
  // A file that does not parse as JSON; line and column count from 1.
  static ContentError NotJson(std::string file, int line, int column, const std::string& detail);

  [[nodiscard]] const std::string& file() const { return file_; }
  [[nodiscard]] const std::string& pointer() const { return pointer_; }
  [[nodiscard]] const std::string& problem() const { return problem_; }
  [[nodiscard]] int line() const { return line_; }
  [[nodiscard]] int column() const { return column_; }

 private:
  ContentError(std::string file, std::string pointer, std::string problem, std::string message,
               int line, int column);

  std::string file_;
  std::string pointer_;
  std::string problem_;
  int line_ = 0;
  int column_ = 0;
};

}  // namespace motorcade
