#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/math/angles.h"
#include "engine/math/quat.h"

namespace motorcade {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Angles equal modulo 360.
void ExpectSameAngles(Vec3 a, Vec3 b, float eps = 1e-2f) {
  // Comparing -30 with 330 gives a difference of 0 here, where plain subtraction would give 360.
  EXPECT_NEAR(DeltaAngle(a.x, b.x), 0.0f, eps) << a.x << " vs " << b.x;
  EXPECT_NEAR(DeltaAngle(a.y, b.y), 0.0f, eps) << a.y << " vs " << b.y;
  EXPECT_NEAR(DeltaAngle(a.z, b.z), 0.0f, eps) << a.z << " vs " << b.z;
}

TEST(Euler, RoundTripsAndReadsBackInZeroTo360) {
  const Vec3 cases[] = {{0, 0, 0},     {20, 0, 0},   {0, 30, 0},  {0, 0, 45},   {10, 200, 30},
                        {-30, 310, 5}, {80, 10, 170}, {0, -60, 0}, {45, 90, -90}};
  for (Vec3 e : cases) {
    Vec3 back = Quat::Euler(e).EulerAngles();
    for (float v : {back.x, back.y, back.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
    // The same rotation, not necessarily the same triple: compare by rotating vectors.
    Quat q1 = Quat::Euler(e), q2 = Quat::Euler(back);
    for (Vec3 v : {Vec3::Forward(), Vec3::Up(), Vec3::Right()}) ExpectNear(q1 * v, q2 * v);
    // Near a pitch of 90 degrees, yaw and roll turn about the same axis and the triple is no
    // longer unique. The cases listed stay at 80 or below; the guard matters when a steeper one is
    // added.
    if (std::abs(e.x) < 89.0f) ExpectSameAngles(back, e);
  }
}

TEST(Euler, OrderIsZThenXThenYAboutWorldAxes) {
  // Yaw 90 then pitch: forward must end pointing along +x, tilted down by the pitch.
  Vec3 f = Quat::Euler(30, 90, 0) * Vec3::Forward();
  // Pitch 30 takes forward to (0, -0.5, 0.866); yaw 90 then carries +z onto +x, giving (0.866,
  // -0.5, 0).
  ExpectNear(f, {std::cos(30 * kDegToRad), -std::sin(30 * kDegToRad), 0});
  // Turning about the world up axis by +30 degrees moves the forward axis towards +x.
  ExpectNear(Quat::Euler(0, 30, 0) * Vec3{0, 5, -10}, {-5, 5, -8.660254f});
  // A rotation whose pitch comes from a hand-built quaternion reads back as 2 * atan(sin 10).
  Quat r = Quat{std::sin(10 * kDegToRad), 0, 0, 1}.Normalized();
  // Normalizing keeps x / w, the tangent of half the angle, so the pitch is about 19.70 degrees
  // and not 20.
  EXPECT_NEAR(r.EulerAngles().x, 2 * std::atan(std::sin(10 * kDegToRad)) * kRadToDeg, 1e-3f);
}

TEST(MoveTowards, LandsExactlyOnTargetWithinReach) {
  Vec3 a{0, 0, 0}, b{3, 4, 0};
  // The distance is 5, so a step of 5 just reaches and a step of 2.5 stops halfway.
  EXPECT_EQ(MoveTowards(a, b, 5.0f), b);
  EXPECT_EQ(MoveTowards(a, b, 7.0f), b);
  ExpectNear(MoveTowards(a, b, 2.5f), {1.5f, 2.0f, 0});
  EXPECT_EQ(MoveTowards(b, b, 0.0f), b);
}

TEST(RotateTowards, LandsExactlyAndNeverOvershoots) {
  Quat from = Quat::Identity(), to = Quat::Euler(0, 90, 0);
  EXPECT_EQ(RotateTowards(from, to, 90.0f), to);
  EXPECT_EQ(RotateTowards(from, to, 500.0f), to);
  Quat half = RotateTowards(from, to, 30.0f);
  EXPECT_NEAR(Angle(from, half), 30.0f, 1e-2f);
  EXPECT_NEAR(Angle(half, to), 60.0f, 1e-2f);
  EXPECT_EQ(RotateTowards(to, to, 0.0f), to);
}

TEST(LookRotation, DefinedForZeroAndVerticalDirections) {
  // Zero has no direction, and vertical ones are parallel to the up axis, so a cross product with
  // it vanishes and normalizing that would give NaN.
  for (Vec3 dir : {Vec3{0, 0, 0}, Vec3{0, 1, 0}, Vec3{0, -3, 0}, Vec3{1e-9f, 0, 0}}) {
    Quat q = LookRotation(dir);
    for (float c : {q.x, q.y, q.z, q.w}) EXPECT_FALSE(std::isnan(c));
    EXPECT_NEAR(Dot(q, q), 1.0f, 1e-4f);
  }
  EXPECT_EQ(LookRotation({0, 0, 0}), Quat::Identity());
  ExpectNear(LookRotation({1, 0, 0}) * Vec3::Forward(), {1, 0, 0});
  ExpectNear(LookRotation({0, 0, -2}) * Vec3::Forward(), {0, 0, -1});
  ExpectNear(LookRotation({1, 0, 0}) * Vec3::Up(), {0, 1, 0});
}

// Facing a direction with the world's up takes a shorter road than the basis form (which any
// other up takes, and an up of length two gives the same bits as the world's up there): the
// two turns agree to a few units in the last place, the object faces the direction and stays
// upright, also just off straight ahead, straight back, sideways and steeply up or down.
TEST(LookRotation, UprightAgreesWithTheBasisForm) {
  std::vector<Vec3> dirs = {{0, 0, 1},        {0, 0, -1},       {1e-4f, 0, -1},  {-1e-4f, 0.2f, -1},
                            {1, 0, 0},        {-1, -0.0f, 0},   {0.6f, 0, -0.8f}, {1e-3f, 5, 0},
                            {0, -0.3f, -1e-3f}, {-7, 0.01f, 2}};
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> any(-20, 20);
  for (int i = 0; i < 5000; ++i) dirs.push_back({any(rng), any(rng) * 0.2f, any(rng)});
  for (const Vec3& dir : dirs) {
    const Quat q = LookRotation(dir);
    Quat basis = LookRotation(dir, {0, 2, 0});
    if (Dot(q, basis) < 0) basis = {-basis.x, -basis.y, -basis.z, -basis.w};
    for (float d : {q.x - basis.x, q.y - basis.y, q.z - basis.z, q.w - basis.w}) {
      ASSERT_LE(std::abs(d), 6e-7f) << dir.x << " " << dir.y << " " << dir.z;
    }
    ExpectNear(q * Vec3::Forward(), dir.Normalized());
    EXPECT_NEAR((q * Vec3::Right()).y, 0.0f, 1e-6f);
    EXPECT_GE((q * Vec3::Up()).y, 0.0f);
  }
}

// Normalising is a division by the length, bit for bit, also where the length is one or one
// unit in the last place off it (a rotation normalised once, then again), and keeps the signs
// of zeros: random rotations and directions, each normalised twice, and a few exact ones.
TEST(Normalized, IsADivisionByTheLengthToTheLastBit) {
  const auto sameBits = [](const auto& a, const auto& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
  };
  const auto divided = [](Quat q) {
    const float m = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return m < 1e-12f ? Quat::Identity() : Quat{q.x / m, q.y / m, q.z / m, q.w / m};
  };
  const auto dividedVec = [](Vec3 v) {
    const float m = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return m > 1e-5f ? v / m : Vec3::Zero();
  };
  std::vector<Quat> quats = {{-0.0f, 0.6f, -0.0f, 0.8f},
                             {0, 0, 0, -1},
                             {0, 0, 0, 0},
                             {1e-30f, 0, 0, 1},
                             {0.5f, 0.5f, 0.5f, 0.5f}};
  std::vector<Vec3> vecs = {{-0.0f, 0, 1}, {0.6f, -0.0f, -0.8f}, {0, 0, 0}, {3, 4, 0}};
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> any(-2, 2);
  for (int i = 0; i < 20000; ++i) {
    quats.push_back({any(rng), any(rng), any(rng), any(rng)});
    quats.push_back(LookRotation({any(rng), i % 2 == 0 ? 0.0f : any(rng), any(rng)}));
    vecs.push_back({any(rng), i % 2 == 0 ? -0.0f : any(rng), any(rng)});
  }
  int lengthOne = 0;
  int lengthOffOne = 0;
  for (const Quat& q : quats) {
    const Quat once = q.Normalized();
    ASSERT_TRUE(sameBits(once, divided(q))) << q.x << " " << q.y << " " << q.z << " " << q.w;
    ASSERT_TRUE(sameBits(once.Normalized(), divided(once)));
    const float m = std::sqrt(Dot(once, once));
    (m == 1.0f ? lengthOne : lengthOffOne) += 1;
  }
  for (const Vec3& v : vecs) {
    const Vec3 once = v.Normalized();
    ASSERT_TRUE(sameBits(once, dividedVec(v))) << v.x << " " << v.y << " " << v.z;
    ASSERT_TRUE(sameBits(once.Normalized(), dividedVec(once)));
  }
  // The cases cover both sides: lengths of exactly one and lengths one unit off.
  EXPECT_GT(lengthOne, 1000);
  EXPECT_GT(lengthOffOne, 1000);
}

TEST(Lerp, ClampsAndTakesTheShortArc) {
  Quat a = Quat::Identity(), b = Quat::Euler(0, 90, 0);
  EXPECT_NEAR(Angle(Lerp(a, b, 2.0f), b), 0.0f, 1e-3f);
  EXPECT_NEAR(Angle(Lerp(a, b, -1.0f), a), 0.0f, 1e-3f);
  Quat negB{-b.x, -b.y, -b.z, -b.w};  // the same rotation written the other way round
  // Blending the raw components would go the long way and end at -135 degrees; the short arc ends
  // at 45.
  EXPECT_NEAR(Angle(Lerp(a, negB, 0.5f), Quat::Euler(0, 45, 0)), 0.0f, 1e-2f);
}

TEST(Angles, DeltaAngleAndClamp01) {
  struct Case {
    float from, to, expected;
  } cases[] = {{0, 90, 90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 540, 180},
               {90, -90, 180}, {-10, 30, 40}};
  // A half turn is reported as +180 from either side: 90 to -90 differs by -180 but gives 180.
  for (auto c : cases) EXPECT_FLOAT_EQ(DeltaAngle(c.from, c.to), c.expected) << c.from << "->" << c.to;
  EXPECT_EQ(Clamp01(-0.5f), 0.0f);
  EXPECT_EQ(Clamp01(0.25f), 0.25f);
  EXPECT_EQ(Clamp01(3.0f), 1.0f);
}

}  // namespace
}  // namespace motorcade
