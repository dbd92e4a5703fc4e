#include "engine/core/float_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace motorcade {
namespace {

// A decimal `digits` x 10^exponent, with `digits` holding no trailing zeros.
struct Decimal {
  uint64_t digits = 0;
  int exponent = 0;
};

Decimal Trimmed(Decimal d) {
  while (d.digits != 0 && d.digits % 10 == 0) {
    d.digits /= 10;
    ++d.exponent;
  }
  return d;
}

bool ReadsBackAs(Decimal d, float value) {
  char text[40];
  std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(d.digits),
                d.exponent);
  return std::strtof(text, nullptr) == value;
}

// The shortest decimal that reads back as `value` (positive and finite); of two that short, the
// nearer. C's printf rounds correctly to a given number of digits, so at each length the nearest
// candidate is printf's; only next to a power of two, where the gap below is half the gap above,
// can its neighbour on the far side read back when it does not.
Decimal Shortest(float value) {
  for (int precision = 1; precision <= 9; ++precision) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
    // "d.ddde±x": the digits without the point, then the exponent.
    Decimal nearest;
    const char* p = text;
    for (; *p != 'e'; ++p) {
      if (*p >= '0' && *p <= '9')
        nearest.digits = nearest.digits * 10 + static_cast<uint64_t>(*p - '0');
    }
    nearest.exponent = std::atoi(p + 1) - (precision - 1);
    if (ReadsBackAs(nearest, value)) return Trimmed(nearest);
    const double printed = std::strtod(text, nullptr);
    Decimal other = nearest;
    other.digits = printed < static_cast<double>(value) ? nearest.digits + 1 : nearest.digits - 1;
    if (other.digits != 0 && ReadsBackAs(other, value)) return Trimmed(other);
  }
  // Nine significant digits always read back; not reached.
  char text[40];
  std::snprintf(text, sizeof text, "%.8e", static_cast<double>(value));
  Decimal d;
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') d.digits = d.digits * 10 + static_cast<uint64_t>(*p - '0');
  }
  d.exponent = std::atoi(p + 1) - 8;
  return Trimmed(d);
}

}  // namespace

std::string FloatText(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return "0";
  const Decimal d = Shortest(std::fabs(value));
  const std::string digits = std::to_string(d.digits);
  const int count = static_cast<int>(digits.size());
  // value = d.ddd x 10^scientific
  const int scientific = d.exponent + count - 1;
  std::string text;
  text.reserve(48);
  if (value < 0) text.push_back('-');
  if (scientific >= 21 || scientific < -6) {
    text.push_back(digits[0]);
    if (count > 1) text.append(".").append(digits, 1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", scientific < 0 ? '-' : '+',
                  std::abs(scientific));
    return text.append(exponent);
  }
  if (d.exponent >= 0) {
    // A whole number: written exactly, as the one plain text of that length nearest the value
    // (33561352, not 33561350).
    char whole[32];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
    text.append(whole);
  } else if (scientific >= 0) {
    const auto whole = static_cast<std::size_t>(scientific + 1);
    text.append(digits, 0, whole).append(".").append(digits, whole);
  } else {
    text.append("0.").append(static_cast<std::size_t>(-scientific - 1), '0').append(digits);
  }
  return text;
}

std::string FloatJsonText(float value) {
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
  const Decimal d = Shortest(std::fabs(value));
  const std::string digits = std::to_string(d.digits);
  const int count = static_cast<int>(digits.size());
  // value = 0.ddd x 10^point: plain up to 15 digits before the point and 3 zeros after it.
  const int point = count + d.exponent;
  constexpr int kMostWholeDigits = 15;
  constexpr int kMostLeadingZeros = 3;
  std::string text = value < 0 ? "-" : "";
  if (count <= point && point <= kMostWholeDigits) {
    text.append(digits).append(static_cast<std::size_t>(point - count), '0').append(".0");
  } else if (0 < point && point <= kMostWholeDigits) {
    const auto whole = static_cast<std::size_t>(point);
    text.append(digits, 0, whole).append(".").append(digits, whole);
  } else if (-kMostLeadingZeros <= point && point <= 0) {
    text.append("0.").append(static_cast<std::size_t>(-point), '0').append(digits);
  } else {
    text.push_back(digits[0]);
    if (count > 1) text.append(".").append(digits, 1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", point - 1 < 0 ? '-' : '+',
                  std::abs(point - 1));
    text.append(exponent);
  }
  return text;
}

double ShortestAsDouble(float value) {
  if (value == 0 || !std::isfinite(value)) return static_cast<double>(value);
  const Decimal d = Shortest(std::fabs(value));
  char text[40];
  std::snprintf(text, sizeof text, "%s%llue%d", value < 0 ? "-" : "",
                static_cast<unsigned long long>(d.digits), d.exponent);
  return std::strtod(text, nullptr);
}

std::optional<double> ParseDouble(std::string_view text) {
  if (text.empty() || text.size() > 64) return std::nullopt;
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

}  // namespace motorcade
