/*
 * Checks ShapesOverlap in two ways: against a table of pairs with known answers, and against a
 * brute-force distance for random boxes and capsules. Both build plain ColliderShape values, pose
 * them with PosedShape::Place and then ask whether the posed shapes overlap. The table takes its
 * expected answers from the geometry alone. The random test reads the posed centre, axes, half
 * extents and core ends back out of PosedShape and works out its own answer from them.
 */
#include "engine/physics/posed_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>

namespace motorcade::physics_detail {
namespace {

// Takes half extents, unlike the fixture's Box, which takes full sizes: {0.5, 0.5, 0.5} here is a
// box one unit wide.
ColliderShape Box(Vec3 half) {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.halfExtents = half;
  return s;
}
ColliderShape Sphere(float radius) {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.radius = radius;
  return s;
}
// The height is the overall length, round ends included, and axis is 0, 1 or 2 for x, y or z. With
// radius 0.3 and height 2 the core segment reaches 2 / 2 - 0.3 = 0.7 each way from the centre, and
// the caps carry it on to 1.
ColliderShape Capsule(float radius, float height, int axis) {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.radius = radius;
  s.height = height;
  s.axis = axis;
  return s;
}

struct OverlapCase {
  // Used as the GoogleTest case name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  ColliderShape a;
  Vec3 aAt;
  Quat aTurn;
  ColliderShape b;
  Vec3 bAt;
  Quat bTurn;
  bool overlaps;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OverlapCase; without it a failure would print the parameter as raw bytes.
void PrintTo(const OverlapCase& c, std::ostream* os) {
  *os << c.name;
}

class ShapeOverlapTest : public ::testing::TestWithParam<OverlapCase> {};

// Pairs placed a hundredth of a unit inside or outside touching, both ways round.
TEST_P(ShapeOverlapTest, MatchesTheGeometry) {
  const OverlapCase& c = GetParam();
  const PosedShape a = PosedShape::Place(c.a, c.aAt, c.aTurn);
  const PosedShape b = PosedShape::Place(c.b, c.bAt, c.bTurn);
  EXPECT_EQ(ShapesOverlap(a, b), c.overlaps);
  // The answer must not depend on which shape comes first, even when the two are of different
  // kinds.
  EXPECT_EQ(ShapesOverlap(b, a), c.overlaps);
  // Only this direction holds: overlapping shapes must have overlapping bounds, but shapes that
  // are apart may have them too. In SphereOffBoxCorner the sphere reaches down to 0.45 on x and y,
  // within the box's 0.5, yet its centre is 0.212 from the edge and its radius is 0.2.
  if (c.overlaps) {
    EXPECT_TRUE(Overlaps(a.Bounds(), b.Bounds())) << "bounds must hold the shapes";
  }
}

const Quat kId = Quat::Identity();
// Turns a vertical edge of a unit box onto the x axis, kDiag from the centre. A sphere of radius
// 0.3 then touches it at 0.707 + 0.3 = 1.007, between the 0.997 and 1.017 used in the table.
const Quat kYaw45 = Quat::Euler(0, 45, 0);
const Vec3 kHalf{0.5f, 0.5f, 0.5f};
constexpr float kDiag = 0.70710678f;  // half diagonal of a unit square

// A new pair needs its touching distance worked out first. The crossed boxes meet ridge to ridge
// along y, each ridge kDiag from its own centre, so they touch at 2 * kDiag = 1.414.
// CapsuleThroughBox has both core ends at y = 4.9 and -4.9, far outside the box, so only the
// middle of the core can reveal the overlap.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeOverlapTest,
    ::testing::Values(
        OverlapCase{"SpheresApart", Sphere(0.5f), {}, kId, Sphere(0.5f), {1.01f, 0, 0}, kId, false},
        OverlapCase{"SpheresMeet", Sphere(0.5f), {}, kId, Sphere(0.5f), {0.99f, 0, 0}, kId, true},
        OverlapCase{"SphereOffBoxCorner",
                    Box(kHalf),
                    {},
                    kId,
                    Sphere(0.2f),
                    Vec3{0.5f, 0.5f, 0} + Vec3{0.15f, 0.15f, 0},
                    kId,
                    false},
        OverlapCase{"SphereOnBoxCorner",
                    Box(kHalf),
                    {},
                    kId,
                    Sphere(0.22f),
                    Vec3{0.5f, 0.5f, 0} + Vec3{0.15f, 0.15f, 0},
                    kId,
                    true},
        OverlapCase{"SphereByTurnedBoxEdge",
                    Box(kHalf),
                    {},
                    kYaw45,
                    Sphere(0.3f),
                    {kDiag + 0.31f, 0, 0},
                    kId,
                    false},
        OverlapCase{"SphereOnTurnedBoxEdge",
                    Box(kHalf),
                    {},
                    kYaw45,
                    Sphere(0.3f),
                    {kDiag + 0.29f, 0, 0},
                    kId,
                    true},
        OverlapCase{"SphereInsideBox", Box({5, 5, 5}), {}, kId, Sphere(0.1f), {1, 1, 1}, kId, true},
        OverlapCase{"BoxesApart", Box(kHalf), {}, kId, Box(kHalf), {0, 0, 1.01f}, kId, false},
        OverlapCase{"BoxesMeet", Box(kHalf), {}, kId, Box(kHalf), {0, 0, 0.99f}, kId, true},
        // Only an edge-by-edge axis separates these two.
        OverlapCase{"BoxesCrossedEdgesApart",
                    Box({0.5f, 0.5f, 2}),
                    {},
                    Quat::Euler(0, 0, 45),
                    Box({2, 0.5f, 0.5f}),
                    {0, 2 * kDiag + 0.01f, 0},
                    Quat::Euler(45, 0, 0),
                    false},
        OverlapCase{"BoxesCrossedEdgesMeet",
                    Box({0.5f, 0.5f, 2}),
                    {},
                    Quat::Euler(0, 0, 45),
                    Box({2, 0.5f, 0.5f}),
                    {0, 2 * kDiag - 0.01f, 0},
                    Quat::Euler(45, 0, 0),
                    true},
        OverlapCase{"TurnedBoxCornerApart",
                    Box(kHalf),
                    {},
                    kYaw45,
                    Box(kHalf),
                    {kDiag + 0.51f, 0, 0},
                    kId,
                    false},
        OverlapCase{"TurnedBoxCornerIn",
                    Box(kHalf),
                    {},
                    kYaw45,
                    Box(kHalf),
                    {kDiag + 0.49f, 0, 0},
                    kId,
                    true},
        // A capsule along x, 2 long: its ends are 1 from its centre.
        OverlapCase{"CapsuleEndOffSphere",
                    Capsule(0.3f, 2, 0),
                    {},
                    kId,
                    Sphere(0.2f),
                    {1.21f, 0, 0},
                    kId,
                    false},
        OverlapCase{"CapsuleEndOnSphere",
                    Capsule(0.3f, 2, 0),
                    {},
                    kId,
                    Sphere(0.2f),
                    {1.19f, 0, 0},
                    kId,
                    true},
        OverlapCase{"CapsuleSideOnSphere",
                    Capsule(0.3f, 2, 0),
                    {},
                    kId,
                    Sphere(0.2f),
                    {0.4f, 0.49f, 0},
                    kId,
                    true},
        OverlapCase{"CapsulesCrossedApart",
                    Capsule(0.3f, 2, 0),
                    {},
                    kId,
                    Capsule(0.3f, 2, 2),
                    {0, 0.61f, 0},
                    kId,
                    false},
        OverlapCase{"CapsulesCrossedMeet",
                    Capsule(0.3f, 2, 0),
                    {},
                    kId,
                    Capsule(0.3f, 2, 2),
                    {0, 0.59f, 0},
                    kId,
                    true},
        OverlapCase{"CapsulesParallelApart",
                    Capsule(0.3f, 2, 1),
                    {},
                    kId,
                    Capsule(0.3f, 2, 1),
                    {0.61f, 0.5f, 0},
                    kId,
                    false},
        OverlapCase{"CapsulesParallelMeet",
                    Capsule(0.3f, 2, 1),
                    {},
                    kId,
                    Capsule(0.3f, 2, 1),
                    {0.59f, 0.5f, 0},
                    kId,
                    true},
        // Along z past the box's top right edge: 0.22 * sqrt(2) = 0.311 from it, or 0.283.
        OverlapCase{"CapsuleByBoxEdge",
                    Box(kHalf),
                    {},
                    kId,
                    Capsule(0.3f, 3, 2),
                    {0.72f, 0.72f, 0},
                    kId,
                    false},
        OverlapCase{"CapsuleOnBoxEdge",
                    Box(kHalf),
                    {},
                    kId,
                    Capsule(0.3f, 3, 2),
                    {0.7f, 0.7f, 0},
                    kId,
                    true},
        OverlapCase{"CapsuleEndByBoxFace",
                    Box(kHalf),
                    {},
                    kId,
                    Capsule(0.3f, 2, 0),
                    {1.51f, 0.4f, 0},
                    kId,
                    false},
        OverlapCase{"CapsuleEndInBoxFace",
                    Box(kHalf),
                    {},
                    kId,
                    Capsule(0.3f, 2, 0),
                    {1.49f, 0.4f, 0},
                    kId,
                    true},
        OverlapCase{"CapsuleThroughBox",
                    Box(kHalf),
                    {},
                    kId,
                    Capsule(0.1f, 10, 1),
                    {0.3f, 0, 0.3f},
                    kYaw45,
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// A capsule against a box, exactly, compared with the distance from many points along its core:
// the two agree wherever the true gap is not within the sampling error of touching.
TEST(ShapeOverlap, CapsuleAgainstBoxMatchesSampledCore) {
  // The fixed seed makes a rerun of the same build draw the same shapes, so a reported round can
  // be reproduced.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-1, 1);
  // Projects the point onto the box's axes and combines what sticks out past each half extent.
  // With halves of 0.5 and offsets 0.8, 0.9 and 0.1 the excesses are 0.3, 0.4 and none, giving
  // 0.5. A point inside gives 0.
  const auto pointBoxDistance = [](Vec3 p, const PosedShape& box) {
    float sum = 0;
    const float half[3] = {box.half.x, box.half.y, box.half.z};
    for (int i = 0; i < 3; ++i) {
      const float d = std::fabs(Dot(p - box.centre, box.axes[i])) - half[i];
      // A negative excess means the point lies between that pair of faces; squaring it would add
      // distance that is not there.
      if (d > 0) sum += d * d;
    }
    return std::sqrt(sum);
  };
  int decided = 0;
  for (int round = 0; round < 2000; ++round) {
    const PosedShape box =
        PosedShape::Place(Box({0.2f + std::fabs(unit(rng)), 0.2f + std::fabs(unit(rng)),
                               0.2f + std::fabs(unit(rng))}),
                          {}, Quat::Euler(180 * unit(rng), 180 * unit(rng), 180 * unit(rng)));
    // The radius stays within 0.5 and the height is at least 1, so the height always covers both
    // caps and the core never has negative length. The round number cycles the capsule through all
    // three axes.
    const PosedShape capsule = PosedShape::Place(
        Capsule(0.1f + 0.4f * std::fabs(unit(rng)), 1 + 3 * std::fabs(unit(rng)), round % 3),
        Vec3{unit(rng), unit(rng), unit(rng)} * 3.0f,
        Quat::Euler(180 * unit(rng), 180 * unit(rng), 180 * unit(rng)));
    float nearest = 1e9f;
    constexpr int kSamples = 4000;
    // Runs to kSamples inclusive so that both core ends, p0 and p1, are sampled.
    for (int k = 0; k <= kSamples; ++k) {
      const float t = static_cast<float>(k) / kSamples;
      nearest =
          std::min(nearest, pointBoxDistance(capsule.p0 + (capsule.p1 - capsule.p0) * t, box));
    }
    // Negative when the capsule reaches into the box. Where the core itself passes through,
    // nearest is about 0 and the gap is about minus the radius.
    const float gap = nearest - capsule.radius;
    // The core is at most 4 - 2 * 0.1 = 3.8 long, so samples lie at most 0.00095 apart and nearest
    // can exceed the true distance by about 0.0005. The 0.002 band covers that and rounding; fewer
    // samples or longer capsules would need a wider one.
    if (std::fabs(gap) < 2e-3f) continue;
    ++decided;
    ASSERT_EQ(ShapesOverlap(box, capsule), gap < 0) << "round " << round << " gap " << gap;
  }
  // Guards against a run that skips most rounds as too close to call and passes having compared
  // little.
  EXPECT_GT(decided, 1500);
}

}  // namespace
}  // namespace motorcade::physics_detail
