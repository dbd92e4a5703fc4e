/*
 * Builds the CLI11 validators that refuse a bad option value with a message. Each validator wraps
 * a lambda that returns an empty string to accept the text and a message to refuse it. The lambdas
 * capture limits and range text by copy, because they run during the parse, long after the
 * function that made them has returned. They leave the text as it is; converting it for the option
 * is a separate step.
 */
#include "option_checks.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace motorcade {
namespace {

// Numbers as a person writes them: no exponent noise, no trailing zeros.
std::string Plain(double value) {
  char text[64];
  // Ten significant digits keep 1000000 as it is, where plain %g would print 1e+06.
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

bool ParseWhole(const std::string& text, int64_t& value) {
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // Both tests are needed: "12ab" parses as 12 without an error but stops before the end. An empty
  // text, a leading space or plus sign, and a number too large for 64 bits are refused by the
  // error code.
  return error == std::errc() && at == end;
}

}  // namespace

CLI::Validator WholeNumber(int64_t lowest, int64_t highest) {
  const std::string range = std::to_string(lowest) + " to " + std::to_string(highest);
  return CLI::Validator(
      [lowest, highest, range](std::string& text) -> std::string {
        int64_t value = 0;
        if (!ParseWhole(text, value)) {
          return text + " is not a whole number; give " + range;
        }
        if (value < lowest || value > highest) {
          return text + " is out of range; give a whole number from " + range;
        }
        return {};
      },
      range);
}

CLI::Validator FiniteNumber(double lowest, double highest) {
  const std::string range = Plain(lowest) + " to " + Plain(highest);
  return CLI::Validator(
      [lowest, highest, range](std::string& text) -> std::string {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // For an empty text strtod stops at the start, which is also the end, so the second test
        // alone would accept it as 0.
        if (text.empty() || end != text.c_str() + text.size()) {
          return text + " is not a number; give " + range;
        }
        // strtod reads "nan" and "inf" as numbers. NaN compares false with both limits, so the
        // range test below would let it through.
        if (!std::isfinite(value)) return text + " is not a finite number; give " + range;
        if (value < lowest || value > highest) {
          return text + " is out of range; give a number from " + range;
        }
        return {};
      },
      range);
}

CLI::Validator NonEmptyPath(const std::string& kind) {
  return CLI::Validator(
      [kind](std::string& text) -> std::string {
        if (!text.empty()) return {};
        return "an empty path; give a " + kind + " (an empty value is never taken as the default)";
      },
      "");
}

CLI::Validator PixelSize(int lowest, int highest) {
  const std::string range = std::to_string(lowest) + " to " + std::to_string(highest);
  return CLI::Validator(
      [lowest, highest, range](std::string& text) -> std::string {
        const auto x = text.find('x');
        int64_t width = 0;
        int64_t height = 0;
        // The split is at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves
        // "720x2", which ParseWhole refuses.
        if (x == std::string::npos || !ParseWhole(text.substr(0, x), width) ||
            !ParseWhole(text.substr(x + 1), height)) {
          return text + " is not a size; give WIDTHxHEIGHT in pixels, such as 1280x720";
        }
        if (width < lowest || width > highest || height < lowest || height > highest) {
          return text + " is out of range; give each side from " + range + " pixels";
        }
        return {};
      },
      "WIDTHxHEIGHT, " + range + " each");
}

}  // namespace motorcade
