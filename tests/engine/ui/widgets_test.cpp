#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/scene/scene.h"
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

}  // namespace
}  // namespace motorcade
