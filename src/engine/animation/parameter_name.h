#pragma once

#include <string>
#include <string_view>

namespace motorcade {

// A parameter's name, kept once for the whole program and read as a string. A parameter is then a
// pointer and a flag: an animator's parameters, which the animation phase reads for every
// animator every frame, take a third of the memory they took with a string each.
class ParameterName {
 public:
  ParameterName() : text_(&Intern({})) {}
  // Implicit, so that a parameter is written {"Run", false} as before.
  ParameterName(std::string_view text) : text_(&Intern(text)) {}      // NOLINT
  ParameterName(const std::string& text) : ParameterName(std::string_view(text)) {}  // NOLINT
  ParameterName(const char* text) : ParameterName(std::string_view(text)) {}  // NOLINT

  [[nodiscard]] const std::string& str() const { return *text_; }
  operator const std::string&() const { return *text_; }  // NOLINT(google-explicit-constructor)
  friend bool operator==(const ParameterName& a, std::string_view b) { return *a.text_ == b; }
  friend bool operator==(const ParameterName& a, const ParameterName& b) {
    return a.text_ == b.text_;
  }

 private:
  // The one copy of `text`; copies live as long as the program (a game has a few dozen names).
  static const std::string& Intern(std::string_view text);

  const std::string* text_;
};

}  // namespace motorcade
