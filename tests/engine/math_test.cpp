#include <gtest/gtest.h>

#include "engine/math/angles.h"
#include "engine/math/quat.h"

namespace motorcade {
namespace {

TEST(Math, Placeholder) { EXPECT_EQ(Clamp01(2.0f), 1.0f); }

}  // namespace
}  // namespace motorcade
