#pragma once

// Floats as each kind of writer shows them: plain decimals where a player or a reader of a run
// sees them (the money label, the upgrade panel, the run's text lines), and JSON numbers, always
// with a point or an exponent, in the SDK files. Both are the shortest text that reads back as
// the same float, except that a plain whole number is written exactly.

namespace motorcade::testing {

struct FloatCase {
  float value;
  const char* plain;
  const char* json;
};

inline constexpr FloatCase kFloatCases[] = {
    {0.1f, "0.1", "0.1"},
    {17.5f, "17.5", "17.5"},
    {-2.5f, "-2.5", "-2.5"},
    {100.0f, "100", "100.0"},
    {0.000125f, "0.000125", "0.000125"},
    {16777216.0f, "16777216", "16777216.0"},
    {123456789.0f, "123456792", "123456790.0"},  // the float nearest 123456789
    {1e10f, "10000000000", "10000000000.0"},
    {1e20f, "100000002004087734272", "1e+20"},
    {1e21f, "1e+21", "1e+21"},
    {3e38f, "3e+38", "3e+38"},
    {3.4028235e38f, "3.4028235e+38", "3.4028235e+38"},
    {1e-7f, "1e-07", "1e-07"},
    {3.4635711e-35f, "3.4635711e-35", "3.4635711e-35"},
    {1.17549435e-38f, "1.1754944e-38", "1.1754944e-38"},
};

}  // namespace motorcade::testing
