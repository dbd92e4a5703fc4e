#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace motorcade {
namespace {

TEST(Slider, ValueStaysInsideItsRange) {
  Engine e;
  Slider* slider = nullptr;
  e.scenes().Add("t",
                 [&slider](Scene& s) { slider = &s.CreateObject("Bar").AddComponent<Slider>(); });
  e.LoadScene(0);
  struct Case {
    float set;
    float expected;
  };
  const Case cases[] = {{0.6f, 0.6f},
                        {-0.2f, 0.0f},
                        {1.5f, 1.0f},
                        {1.0f, 1.0f},
                        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                        {-std::numeric_limits<float>::infinity(), 0.0f}};
  for (const Case& c : cases) {
    slider->SetValue(c.set);
    EXPECT_EQ(slider->value(), c.expected) << "set " << c.set;
  }
  slider->SetValue(0.8f);
  slider->SetRange(0, 0.5f);
  EXPECT_EQ(slider->value(), 0.5f) << "narrowing the range pulls the value in";
  slider->SetRange(2, 1);
  EXPECT_EQ(slider->minValue(), 1);
  EXPECT_EQ(slider->value(), 1);
}

TEST(RectTransform, ScalesReferencePixelsToTheScreenInsideItsParent) {
  struct Case {
    Vec2 screen;
    ScreenRect expected;  // of a 200 x 100 child anchored at the parent's top-right corner
  };
  // The parent is a 540 x 960 panel centred on the screen; the child's pivot is its own
  // top-right corner, 10 reference pixels in from the corner on each axis.
  const Case cases[] = {
      {{1080, 1920}, {{270 + 540 - 210, 480 + 960 - 110}, {200, 100}}},
      {{540, 960}, {{135 + 270 - 105, 240 + 480 - 55}, {100, 50}}},
      // Wider than the reference: the height sets the scale, the panel stays centred.
      {{1920, 1920}, {{690 + 540 - 210, 480 + 960 - 110}, {200, 100}}},
  };
  for (const Case& c : cases) {
    Engine e(EngineConfig{.screenSize = c.screen});
    RectTransform* child = nullptr;
    e.scenes().Add("t", [&child](Scene& s) {
      GameObject& panel = s.CreateObject("Panel");
      panel.AddComponent<RectTransform>().size = {540, 960};
      GameObject& badge = s.CreateObject("Badge", &panel.transform());
      child = &badge.AddComponent<RectTransform>();
      child->anchor = {1, 1};
      child->pivot = {1, 1};
      child->anchoredPosition = {-10, -10};
      child->size = {200, 100};
    });
    e.LoadScene(0);
    const ScreenRect r = child->screenRect();
    SCOPED_TRACE(testing::Message() << "screen " << c.screen.x << " x " << c.screen.y);
    EXPECT_FLOAT_EQ(r.min.x, c.expected.min.x);
    EXPECT_FLOAT_EQ(r.min.y, c.expected.min.y);
    EXPECT_FLOAT_EQ(r.size.x, c.expected.size.x);
    EXPECT_FLOAT_EQ(r.size.y, c.expected.size.y);
  }
}

TEST(CanvasScaler, ScalesByWidthHeightOrAMixAsAuthored) {
  struct Case {
    CanvasScaleMode mode;
    float match;
    Vec2 screen;
    float expected;
    bool keepWidthInside = false;
  };
  // The reference is 1080 x 1920; 2160 x 960 is twice as wide and half as tall.
  const Case cases[] = {
      {CanvasScaleMode::MatchWidthOrHeight, 0, {2160, 960}, 2},
      {CanvasScaleMode::MatchWidthOrHeight, 1, {2160, 960}, 0.5f},
      {CanvasScaleMode::MatchWidthOrHeight, 0.5f, {2160, 960}, 1},
      {CanvasScaleMode::MatchWidthOrHeight, 0.5f, {540, 960}, 0.5f},
      {CanvasScaleMode::MatchWidthOrHeight, 7, {2160, 960}, 0.5f},  // kept to 0..1
      {CanvasScaleMode::Expand, 0, {2160, 960}, 0.5f},
      {CanvasScaleMode::Shrink, 0, {2160, 960}, 2},
      {CanvasScaleMode::MatchWidthOrHeight, 0.5f, {0, 960}, 0},  // a window with no width
      // A phone taller than the reference (540 x 1440): the mix would be 0.61, wider than it.
      {CanvasScaleMode::MatchWidthOrHeight, 0.5f, {540, 1440}, 0.5f, true},
      {CanvasScaleMode::MatchWidthOrHeight, 0.5f, {2160, 960}, 1, true},  // wide: the mix holds
  };
  for (const Case& c : cases) {
    CanvasScaler canvas;
    canvas.screenMatchMode = c.mode;
    canvas.matchWidthOrHeight = c.match;
    canvas.keepWidthInside = c.keepWidthInside;
    EXPECT_NEAR(canvas.ScaleFor(c.screen), c.expected, 1e-5)
        << "mode " << static_cast<int>(c.mode) << " match " << c.match << " screen " << c.screen.x
        << " x " << c.screen.y;
  }
}

// A widget tree under a canvas scaled by the height: a backdrop stretched over the screen with
// a 20 px margin, and a button anchored to its bottom-middle.
TEST(RectTransform, StretchesBetweenItsAnchorsAndScalesByItsCanvas) {
  struct Case {
    Vec2 screen;
    ScreenRect backdrop, button;
  };
  const Case cases[] = {
      // Reference screen: scale 1.
      {{1080, 1920}, {{20, 20}, {1040, 1880}}, {{390, 120}, {300, 100}}},
      // Landscape, half the height: scale 0.5, the backdrop still spans the whole width.
      {{1920, 960}, {{10, 10}, {1900, 940}}, {{885, 60}, {150, 50}}},
  };
  for (const Case& c : cases) {
    Engine e(EngineConfig{.screenSize = c.screen});
    RectTransform* backdrop = nullptr;
    RectTransform* button = nullptr;
    e.scenes().Add("t", [&](Scene& s) {
      GameObject& root = s.CreateObject("Hud");
      CanvasScaler& canvas = root.AddComponent<CanvasScaler>();
      canvas.matchWidthOrHeight = 1;
      GameObject& menu = s.CreateObject("Menu", &root.transform());
      backdrop = &menu.AddComponent<RectTransform>();
      backdrop->anchor = {0, 0};
      backdrop->anchorMax = Vec2{1, 1};
      backdrop->size = {-40, -40};
      GameObject& retry = s.CreateObject("Retry", &menu.transform());
      button = &retry.AddComponent<RectTransform>();
      button->anchor = {0.5f, 0};
      button->pivot = {0.5f, 0};
      button->anchoredPosition = {0, 100};
      button->size = {300, 100};
    });
    e.LoadScene(0);
    SCOPED_TRACE(testing::Message() << "screen " << c.screen.x << " x " << c.screen.y);
    for (const auto& [got, want] : {std::pair{backdrop->screenRect(), c.backdrop},
                                    std::pair{button->screenRect(), c.button}}) {
      EXPECT_FLOAT_EQ(got.min.x, want.min.x);
      EXPECT_FLOAT_EQ(got.min.y, want.min.y);
      EXPECT_FLOAT_EQ(got.size.x, want.size.x);
      EXPECT_FLOAT_EQ(got.size.y, want.size.y);
    }
  }
}

}  // namespace
}  // namespace motorcade
