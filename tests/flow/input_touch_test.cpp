#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "hud/ui_manager.h"
#include "support/test_world.h"
#include "vehicles/convoy_scene.h"

namespace motorcade {
namespace {

using testing::AddGuard;
using testing::AddHub;
using testing::AddPresident;
using testing::Held;
using testing::Press;
using testing::Release;
using testing::TestWorld;

// Records, at the moment the swipe hint is hidden (the first thing the level start does), what
// the input flags and the guards' slots were.
class StartProbe : public Component {
 public:
  struct Seen {
    bool moving, touching, guardHadSlot;
  };
  std::vector<Seen> seen;
  Guard* guard = nullptr;

 protected:
  void OnDeactivated() override {
    seen.push_back({InputManager::IsMoving(), InputManager::IsTouching(),
                    static_cast<bool>(guard->guardPosPoint)});
  }
};

constexpr Vec2 kButtonAt{540, 1800};  // a 200 x 100 button near the top of the screen
constexpr Vec2 kRoadAt{540, 400};     // empty screen over the road
constexpr Vec2 kHudAt{540, 1500};     // where the HUD widgets of a test lie

FrameInput PressAt(Vec2 at) {
  FrameInput in = Press();
  in.pointerPosition = at;
  return in;
}

struct InputLevel {
  GameManager* gm = nullptr;
  InputManager* input = nullptr;
  Guard* guard = nullptr;
  StartProbe* probe = nullptr;
};

std::function<void(Scene&)> InputLevelBuilder(InputLevel& level) {
  return [&level](Scene& s) {
    level.gm = &AddHub(s);
    level.input = s.Find("GameManager")->GetComponent<InputManager>();
    AddPresident(s, {0, 0, 0}, 3, {{-3, 0, 0}});
    // Parked until the start: it claims its slot only through the start press.
    level.guard = &AddGuard(s, "Guard", {-3, 0, -2}, false);
    s.CreateObject("EventSystem").AddComponent<EventSystem>();
    GameObject& button = s.CreateObject("UpgradeButton");
    auto& rect = button.AddComponent<RectTransform>();
    rect.anchoredPosition = kButtonAt - Vec2{540, 960};
    rect.size = {200, 100};
    button.AddComponent<Image>();
    button.AddComponent<Button>();
    auto& ui = s.CreateObject("UI").AddComponent<UIManager>();
    GameObject& hint = s.CreateObject("SwipeToMove");
    ui.swipeToMove = &hint;
    level.probe = &hint.AddComponent<StartProbe>();
    level.probe->guard = level.guard;
  };
}

class InputTest : public testing::LevelTest {
 protected:
  void SetUp() override {
    Build(InputLevelBuilder(level));
    // The UI layer claims its instance on its own once it exists; here it is set by hand.
    UIManager::instance = world().scene().Find("UI")->GetComponent<UIManager>();
    world().Step();
    // A convoy guard as the level authors it, after its own start step found no slot yet.
    level.guard->canFollow = true;
  }
  InputLevel level;
};

TEST_F(InputTest, APressWhileAUIObjectIsSelectedIsRefusedAndTheLevelWaits) {
  world().Step(PressAt(kButtonAt));
  ASSERT_TRUE(ExtraCanvasManagement::IsUIObject());
  EXPECT_TRUE(level.input->isFirstTouch);
  EXPECT_FALSE(InputManager::IsMoving());
  EXPECT_FALSE(InputManager::IsTouching());
  EXPECT_TRUE(level.probe->seen.empty());
  EXPECT_FALSE(level.guard->guardPosPoint);
}

TEST_F(InputTest, TheFirstAcceptedPressStartsTheLevelOnceBeforeTheFlagsChange) {
  world().Step(PressAt(kRoadAt));
  EXPECT_FALSE(level.input->isFirstTouch);
  ASSERT_EQ(level.probe->seen.size(), 1u);
  // The start ran before the flags were set and before the guards looked for slots.
  EXPECT_FALSE(level.probe->seen[0].moving);
  EXPECT_FALSE(level.probe->seen[0].touching);
  EXPECT_FALSE(level.probe->seen[0].guardHadSlot);
  EXPECT_TRUE(level.guard->guardPosPoint);
  EXPECT_TRUE(InputManager::IsMoving());
  EXPECT_TRUE(InputManager::IsTouching());

  // Later presses only set the flags.
  level.probe->gameObject().SetActive(true);
  world().Step(Release());
  world().Step(PressAt(kRoadAt));
  EXPECT_EQ(level.probe->seen.size(), 1u);
  EXPECT_TRUE(level.probe->gameObject().activeSelf());
}

TEST_F(InputTest, ReleasingClearsTouchingButTheConvoyKeepsMoving) {
  world().Step(PressAt(kRoadAt));
  world().Step(Held());
  EXPECT_TRUE(InputManager::IsTouching());
  world().Step(Release());
  EXPECT_FALSE(InputManager::IsTouching());
  EXPECT_TRUE(InputManager::IsMoving());

  // A release also counts in a frame whose press was refused.
  world().Step(PressAt(kRoadAt));
  world().Step(PressAt(kButtonAt));
  world().Step(Release());
  EXPECT_FALSE(InputManager::IsTouching());
}

TEST_F(InputTest, APressAndAReleaseInOneFrameCountOnlyAsThePress) {
  FrameInput tap = PressAt(kRoadAt);
  tap.pointerReleased = true;
  tap.pointerHeld = false;
  world().Step(tap);
  EXPECT_TRUE(InputManager::IsTouching());
  world().Step();
  EXPECT_TRUE(InputManager::IsTouching());
  world().Step(Release());
  EXPECT_FALSE(InputManager::IsTouching());
}

// A press refused because it lands on the UI, with the release in the same frame: the release
// still counts, so the finger that was down on the road is taken as lifted; the drive goes on.
TEST_F(InputTest, AReleaseInTheFrameOfARefusedPressStillCounts) {
  world().Step(PressAt(kRoadAt));
  ASSERT_TRUE(InputManager::IsTouching());
  FrameInput tap = PressAt(kButtonAt);
  tap.pointerReleased = true;
  tap.pointerHeld = false;
  world().Step(tap);
  ASSERT_TRUE(ExtraCanvasManagement::IsUIObject());
  EXPECT_FALSE(InputManager::IsTouching());
  EXPECT_TRUE(InputManager::IsMoving());
  EXPECT_FALSE(level.input->isFirstTouch);
}

// A tap lands where it is aimed: on any HUD widget, pressable or not, it never starts the
// level, however often it comes; a graphic authored to let presses through does not hold it.
TEST_F(InputTest, TapsOnTheHudNeverStartTheLevel) {
  Scene& scene = world().scene();
  auto widget = [&](const char* name, Vec2 at, Vec2 size) -> GameObject& {
    GameObject& o = scene.CreateObject(name);
    auto& rect = o.AddComponent<RectTransform>();
    rect.anchoredPosition = at - Vec2{540, 960};
    rect.size = size;
    return o;
  };
  struct Case {
    const char* what;
    std::function<GameObject&()> build;
    Vec2 at = kHudAt;  // where the taps land
  };
  const Case cases[] = {
      {"an upgrade the wallet cannot pay",
       [&]() -> GameObject& {
         GameObject& o = widget("Greyed", kHudAt, {200, 100});
         o.AddComponent<Image>();
         o.AddComponent<Button>().interactable = false;
         return o;
       }},
      {"the label on a maxed upgrade",
       [&]() -> GameObject& {
         GameObject& o = widget("Maxed", kHudAt, {200, 100});
         o.AddComponent<Image>();
         o.AddComponent<Button>().interactable = false;
         GameObject& label = widget("Value", kHudAt, {100, 40});
         label.transform().SetParent(&o.transform(), false);
         label.AddComponent<Text>().text = "MAX";
         return o;
       }},
      {"the wallet",
       [&]() -> GameObject& {
         GameObject& o = widget("Wallet", kHudAt, {300, 100});
         o.AddComponent<Image>();
         return o;
       }},
      {"a label",
       [&]() -> GameObject& {
         GameObject& o = widget("Label", kHudAt, {300, 100});
         o.AddComponent<Text>().text = "Level 1";
         return o;
       }},
      {"a menu over the whole screen",
       [&]() -> GameObject& {
         GameObject& o = widget("Menu", {540, 960}, {1080, 1920});
         o.AddComponent<Image>().color = {0, 0, 0, 0.5f};
         return o;
       },
       kRoadAt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& o = c.build();
    for (int tap = 0; tap < 20; ++tap) {
      world().Step(PressAt(c.at));
      world().Step(Release());
    }
    EXPECT_TRUE(level.input->isFirstTouch);
    EXPECT_FALSE(InputManager::IsMoving());
    EXPECT_TRUE(level.probe->seen.empty());
    scene.Destroy(o);
    world().Step();
  }
  // A hint drawn over the road lets the press through to the game.
  GameObject& hint = widget("Hint", kRoadAt, {700, 100});
  hint.AddComponent<Image>().raycastTarget = false;
  world().Step(PressAt(kRoadAt));
  EXPECT_FALSE(level.input->isFirstTouch);
  EXPECT_TRUE(InputManager::IsMoving());
}

TEST_F(InputTest, TheNextLevelsInputStartsParkedWithItsOwnFirstTouch) {
  world().Step(PressAt(kRoadAt));
  ASSERT_TRUE(InputManager::IsMoving());
  world().engine().LoadScene(0);
  EXPECT_FALSE(InputManager::IsMoving());
  EXPECT_FALSE(InputManager::IsTouching());
  EXPECT_TRUE(level.input->isFirstTouch);
}

}  // namespace
}  // namespace motorcade
