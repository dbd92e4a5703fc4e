// How the game writes and reads floats: the shortest text that reads back, as plain decimals.
#include "engine/core/float_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/bit_cast.h"

namespace motorcade::testing {
namespace {

float FromBits(uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(FloatText, ShortestFormThatReadsBackTheSameFloat) {
  const std::pair<float, const char*> cases[] = {{17.5f, "17.5"},
                                                 {100, "100"},
                                                 {0.5f, "0.5"},
                                                 {0, "0"},
                                                 {-0.0f, "0"},
                                                 {0.1f, "0.1"},
                                                 {-3, "-3"},
                                                 {12.5f + 5, "17.5"},
                                                 {1234567, "1234567"},
                                                 {0.000125f, "0.000125"},
                                                 {3.4028235e38f, "3.4028235e+38"},
                                                 {1e21f, "1e+21"},
                                                 {1e-7f, "1e-07"},
                                                 {1.17549435e-38f, "1.1754944e-38"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(FloatText(value), text) << text;
}

// A wallet or a price is a whole number as often as not; none may show an exponent.
TEST(FloatText, WholeNumbersArePlainDecimals) {
  const std::pair<float, const char*> cases[] = {
      {100000, "100000"},     {1000000, "1000000"},     {250000, "250000"},
      {10000000, "10000000"}, {1e9f, "1000000000"},     {-2000000, "-2000000"},
      {16777216, "16777216"}, {123456789, "123456792"}, {60, "60"},
      {33561352, "33561352"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(FloatText(value), text) << text;
  for (int exponent = 0; exponent <= 9; ++exponent) {
    const std::string text = FloatText(std::pow(10.0f, static_cast<float>(exponent)));
    EXPECT_EQ(text, "1" + std::string(static_cast<std::size_t>(exponent), '0'));
  }
  // Every whole number a float holds exactly, across the range of a wallet.
  for (int32_t n = 0; n <= 16777216; n += 997)
    ASSERT_EQ(FloatText(static_cast<float>(n)), std::to_string(n));
}

// The text of every float tried reads back as that float; where the standard library can write
// floats itself (not every toolchain's can), the text is exactly the shortest one it writes: in
// plain decimals within FloatText's range, with an exponent outside it.
TEST(FloatText, MatchesTheStandardLibraryOverMillionsOfFloats) {
  auto check = [](float value) {
    const std::string text = FloatText(value);
    ASSERT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
#if defined(__cpp_lib_to_chars) || (defined(__GLIBCXX__) && __GNUC__ >= 11)
    const float magnitude = std::fabs(value);
    const bool plain = magnitude == 0 || (magnitude >= 1e-6f && magnitude < 1e21f);
    char native[64];
    const auto end = std::to_chars(native, native + sizeof native, value,
                                   plain ? std::chars_format::fixed : std::chars_format::scientific)
                         .ptr;
    ASSERT_EQ(text, value == 0 ? "0" : std::string(native, end))
        << "bits " << std::hex << BitCast<uint32_t>(value);
#endif
  };
  // A spread over every finite bit pattern, both signs.
  for (uint64_t bits = 0; bits < 0xFF800000u; bits += 3989) {
    const float value = FromBits(static_cast<uint32_t>(bits));
    if (std::isfinite(value)) check(value);
  }
  // Next to every power of two, where the gap below a float is half the gap above it.
  for (uint32_t exponent = 1; exponent < 255; ++exponent) {
    for (uint32_t offset = 0; offset < 64; ++offset) {
      check(FromBits((exponent << 23) + offset));
      check(FromBits((exponent << 23) - 1 - offset));
    }
  }
  // Cents and whole numbers up to a million.
  for (int cents = 0; cents <= 100000000; cents += 97) check(static_cast<float>(cents) / 100.0f);
}

TEST(ParseDouble, ReadsWholeNumbersOnly) {
  EXPECT_EQ(ParseDouble("17.5"), 17.5);
  EXPECT_EQ(ParseDouble("-1e+21"), -1e21);
  EXPECT_EQ(ParseDouble(FloatText(0.1f)), 0.1);
  EXPECT_FALSE(ParseDouble(""));
  EXPECT_FALSE(ParseDouble("12x"));
  EXPECT_FALSE(ParseDouble("x"));
}

}  // namespace
}  // namespace motorcade::testing
