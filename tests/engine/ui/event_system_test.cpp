/*
 * Drives a real Engine through pointer presses and releases and checks which button ends up
 * selected, when a click runs, and how authored click actions are read, invoked and written back.
 * The fixture builds one small canvas, and Reload() rebuilds it, steps one frame and hooks a
 * counting listener to the Play button. Press() and Release() each run one engine step;
 * SelectionProbe records the selection from inside that step, while ClickCounter receives the
 * authored actions. Those actions come from JSON through FakeFieldReader, which finds their
 * targets by name in the live scene.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/fake_field_reader.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace motorcade {
namespace {

// Records, in its frame step, what the game would see of the selection.
class SelectionProbe : public Component {
 public:
  // One entry per frame step, so back() is the answer from the latest step and is valid only once
  // a step has run.
  std::vector<bool> seen;

 protected:
  void OnFrame() override { seen.push_back(EventSystem::AnySelected()); }
};

// The target of authored click actions.
class ClickCounter : public Component {
 public:
  int clicks = 0;
  std::vector<std::string> log;
  void Count() { ++clicks; }
  void Note(std::string text) { log.push_back(std::move(text)); }
  void NoteInt(int32_t v) { log.push_back("int " + std::to_string(v)); }
  // std::to_string prints a float with six decimals, so 2 is logged as "float 2.000000".
  void NoteFloat(float v) { log.push_back("float " + std::to_string(v)); }
  void NoteBool(bool v) { log.push_back(v ? "true" : "false"); }
  void NoteObject(GameObject* o) { log.push_back(o != nullptr ? o->name() : "none"); }
};

// The order of the actions matters: the refusal for an unknown operation lists them as registered,
// and AuthoredActionsAreCheckedWhenRead expects that list to begin Count, Note, NoteInt. SetUp()
// calls this for each test, so the global registry gets the same name again when tests share a
// process.
void RegisterClickCounter() {
  ComponentRegistry::Global()
      .Add<ClickCounter>("ClickCounter")
      .Action("Count", &ClickCounter::Count)
      .Action("Note", &ClickCounter::Note)
      .Action("NoteInt", &ClickCounter::NoteInt)
      .Action("NoteFloat", &ClickCounter::NoteFloat)
      .Action("NoteBool", &ClickCounter::NoteBool)
      .Action("NoteObject", &ClickCounter::NoteObject);
}

// Screen 1080 x 1920 (scale 1). Buttons are 200 x 100 rectangles centred at the given point.
constexpr Vec2 kPlayAt{540, 960};
constexpr Vec2 kLockedAt{540, 400};
constexpr Vec2 kPictureAt{540, 1500};
// Outside the widgets: the nearest, Locked, covers x 440 to 640 and y 350 to 450.
constexpr Vec2 kEmptyAt{100, 100};

// Anchoring to the parent's {0, 0} corner makes anchoredPosition a plain screen position while the
// canvas fills the screen at scale 1: Play at {540, 960} covers x 440 to 640 and y 910 to 1010.
// The Image gives a press something to hit.
GameObject& Widget(Scene& s, const char* name, Vec2 center, Transform* parent) {
  GameObject& o = s.CreateObject(name, parent);
  auto& rect = o.AddComponent<RectTransform>();
  rect.anchor = {0, 0};
  rect.anchoredPosition = center;
  rect.size = {200, 100};
  o.AddComponent<Image>();
  return o;
}

// Both flags may be set at once, which puts a press and its release into a single step.
FrameInput Pointer(Vec2 at, bool pressed, bool released) {
  FrameInput input;
  input.pointerPressed = pressed;
  input.pointerReleased = released;
  input.pointerPosition = at;
  return input;
}

class EventSystemTest : public ::testing::Test {
 public:
  void SetUp() override {
    RegisterClickCounter();
    // The builder runs again on each LoadScene(0) and overwrites probe, counter, play and locked
    // with the new scene's components, so a pointer copied out before a reload must not be used
    // after it.
    engine.scenes().Add("ui", [this](Scene& s) {
      s.CreateObject("EventSystem").AddComponent<EventSystem>();
      probe = &s.CreateObject("Probe").AddComponent<SelectionProbe>();
      counter = &s.CreateObject("Counter").AddComponent<ClickCounter>();
      GameObject& canvas = s.CreateObject("Canvas");
      auto& full = canvas.AddComponent<RectTransform>();
      full.size = RectTransform::kReferenceResolution;
      play = &Widget(s, "Play", kPlayAt, &canvas.transform()).AddComponent<Button>();
      // The label lies on top of the button's image: a press on it is a press on the button.
      GameObject& label = s.CreateObject("Label", &play->transform());
      label.AddComponent<RectTransform>().size = {150, 60};
      label.AddComponent<Text>().text = "Play";
      locked = &Widget(s, "Locked", kLockedAt, &canvas.transform()).AddComponent<Button>();
      locked->interactable = false;
      Widget(s, "Picture", kPictureAt, &canvas.transform());
    });
    Reload();
  }

  // Gives a test or a table case a fresh scene. The step has to come before any check because
  // SeenThisFrame() reads the last recorded entry, and the listener is added again because the
  // reload made a new Play button.
  void Reload() {
    engine.LoadScene(0);
    engine.Step(1 / 60.f);
    runtimeClicks = 0;
    play->onClick.AddListener([this] { ++runtimeClicks; });
  }

  void Press(Vec2 at) { engine.Step(1 / 60.f, Pointer(at, true, false)); }
  void Release(Vec2 at) { engine.Step(1 / 60.f, Pointer(at, false, true)); }
  [[nodiscard]] bool SeenThisFrame() const { return probe->seen.back(); }
  // Needs a current EventSystem, as it goes through current(); the test that switches the system
  // off asks the static AnySelected() instead.
  [[nodiscard]] GameObject* Selected() const { return EventSystem::current()->selectedObject(); }

  Engine engine;
  SelectionProbe* probe = nullptr;
  ClickCounter* counter = nullptr;
  Button* play = nullptr;
  Button* locked = nullptr;
  int runtimeClicks = 0;
};

TEST_F(EventSystemTest, PressOnButtonIsASelectionBeforeAnyFrameStep) {
  EXPECT_FALSE(SeenThisFrame());
  // The probe records during this same step, so a true entry means the press was handled before
  // the probe's OnFrame ran.
  Press(kPlayAt);
  EXPECT_TRUE(SeenThisFrame());
  EXPECT_EQ(Selected(), &play->gameObject());
  // The selection outlives the press: later frames still see it.
  Release(kPlayAt);
  engine.Step(1 / 60.f);
  EXPECT_TRUE(SeenThisFrame());
}

TEST_F(EventSystemTest, PressOnTheButtonsLabelSelectsTheButton) {
  Press(kPlayAt + Vec2{60, 0});  // inside the label's 150-wide rectangle
  EXPECT_EQ(Selected(), &play->gameObject());
}

// Each case first selects Play, so a null selection at the end shows that the second press cleared
// it, not that nothing had been selected.
TEST_F(EventSystemTest, PressThatMissesEveryInteractableButtonClearsTheSelectionInThatFrame) {
  struct Case {
    const char* what;
    Vec2 at;
    std::function<void(EventSystemTest&)> arrange;
  };
  const std::vector<Case> cases = {
      {"empty screen", kEmptyAt, nullptr},
      {"a plain image", kPictureAt, nullptr},
      {"a non-interactable button", kLockedAt, nullptr},
      {"a button made non-interactable", kPlayAt,
       [](EventSystemTest& t) { t.play->interactable = false; }},
      {"a button whose image and label are disabled", kPlayAt,
       [](EventSystemTest& t) {
         // Both have to go: the label and the image can each catch a press for the button without
         // the other.
         t.play->GetComponent<Image>()->SetEnabled(false);
         t.play->GetComponentInChildren<Text>()->SetEnabled(false);
       }},
      {"a button whose image and label faded out", kPlayAt,
       [](EventSystemTest& t) {
         // Zero alpha is expected to take a graphic out of the press test just as disabling it
         // does.
         t.play->GetComponent<Image>()->color.a = 0;
         t.play->GetComponentInChildren<Text>()->color.a = 0;
       }},
      {"a disabled button component", kPlayAt,
       [](EventSystemTest& t) { t.play->SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reload();
    Press(kPlayAt);
    Release(kPlayAt);
    ASSERT_NE(Selected(), nullptr);
    // The cases given nullptr hold an empty std::function, and calling one would throw.
    if (c.arrange) c.arrange(*this);
    Press(c.at);
    EXPECT_FALSE(SeenThisFrame());
    EXPECT_EQ(Selected(), nullptr);
  }
}

TEST_F(EventSystemTest, ClickRunsOnReleaseOverThePressedButtonOnly) {
  Press(kPlayAt);
  EXPECT_EQ(runtimeClicks, 0) << "a press alone does not click";
  // Lands at {630, 1000}, on the image but outside the 150 x 60 label that took the press, so
  // press and release are matched by button and not by graphic.
  Release(kPlayAt + Vec2{90, 40});  // still inside the 200 x 100 rectangle
  EXPECT_EQ(runtimeClicks, 1);

  Press(kPlayAt);
  Release(kEmptyAt);
  EXPECT_EQ(runtimeClicks, 1) << "released away from the button";

  Press(kEmptyAt);
  Release(kPlayAt);
  EXPECT_EQ(runtimeClicks, 1) << "pressed elsewhere, released over the button";

  engine.Step(1 / 60.f, Pointer(kPlayAt, true, true));
  EXPECT_EQ(runtimeClicks, 2) << "a tap inside one frame";
}

TEST_F(EventSystemTest, DestroyedOrDeactivatedSelectionCountsAsNone) {
  Press(kPlayAt);
  // No press follows, so the selection is lost through the deactivation alone.
  play->gameObject().SetActive(false);
  engine.Step(1 / 60.f);
  EXPECT_FALSE(SeenThisFrame());
  EXPECT_FALSE(EventSystem::AnySelected());

  play->gameObject().SetActive(true);
  Press(kPlayAt);
  ASSERT_TRUE(EventSystem::AnySelected());
  // The object is gone after the step below, so play must not be used from there on.
  engine.scene().Destroy(play->gameObject());
  EXPECT_FALSE(EventSystem::AnySelected()) << "already on Destroy, before the end of the frame";
  engine.Step(1 / 60.f);
  EXPECT_FALSE(SeenThisFrame());
}

TEST_F(EventSystemTest, WithoutAnEventSystemPressesSelectNothing) {
  engine.scene().Find("EventSystem")->SetActive(false);
  Press(kPlayAt);
  Release(kPlayAt);
  EXPECT_FALSE(EventSystem::AnySelected());
  EXPECT_EQ(runtimeClicks, 0);
}

// Runs the codec against the live scene. A refused field leaves through FakeFieldReader::Fail as a
// std::runtime_error, so a half-read action is not returned.
BoundAction ReadAction(Scene& scene, const nlohmann::json& j) {
  testing::FakeFieldReader reader(scene);
  BoundAction action;
  FieldCodec<BoundAction>::Read(j, action, reader);
  return action;
}

TEST_F(EventSystemTest, RemovingRuntimeListenersKeepsAuthoredActions) {
  play->onClick.SetAuthored(
      {ReadAction(engine.scene(),
                  {{"target", "Counter"}, {"component", "ClickCounter"}, {"operation", "Count"}})});
  // Joins the listener added by Reload(), so one click now adds 2 to runtimeClicks but 1 to
  // counter->clicks.
  play->onClick.AddListener([this] { ++runtimeClicks; });
  Press(kPlayAt);
  Release(kPlayAt);
  EXPECT_EQ(counter->clicks, 1);
  EXPECT_EQ(runtimeClicks, 2);

  play->onClick.RemoveAllListeners();
  // The count covers runtime listeners only: the authored action is still in place and runs on the
  // next click.
  EXPECT_EQ(play->onClick.listenerCount(), 0u);
  Press(kPlayAt);
  Release(kPlayAt);
  EXPECT_EQ(counter->clicks, 2);
  EXPECT_EQ(runtimeClicks, 2);
}

TEST_F(EventSystemTest, AuthoredActionsPassTheirArgument) {
  const auto action = [this](const char* op, nlohmann::json arg) {
    nlohmann::json j = {{"target", "Counter"}, {"component", "ClickCounter"}, {"operation", op}};
    // A null arg leaves the key out, which is how an operation without an argument is written.
    if (!arg.is_null()) j["argument"] = arg;
    return ReadAction(engine.scene(), j);
  };
  // The log is compared in order, so the actions must run in list order. The whole number 2 is
  // accepted for a float, and "Picture" is turned into the object whose name NoteObject logs.
  play->onClick.SetAuthored({action("Note", "hello"), action("NoteInt", 3), action("NoteFloat", 2),
                             action("NoteBool", true), action("NoteObject", "Picture")});
  play->onClick.Invoke();
  EXPECT_EQ(counter->log,
            (std::vector<std::string>{"hello", "int 3", "float 2.000000", "true", "Picture"}));
  // A scene file writes the action back as it was read.
  EXPECT_EQ(FieldCodec<BoundAction>::Write(play->onClick.authored()[1]),
            (nlohmann::json{{"target", "Counter"},
                            {"component", "ClickCounter"},
                            {"operation", "NoteInt"},
                            {"argument", 3}}));
}

TEST_F(EventSystemTest, AuthoredActionsAreCheckedWhenRead) {
  struct Case {
    nlohmann::json action;
    std::string expected;  // part of the refusal
  };
  const nlohmann::json base = {{"target", "Counter"}, {"component", "ClickCounter"}};
  // Lays extra over base, replacing keys that both have: an extra target of "Picture" displaces
  // "Counter" while the component stays ClickCounter.
  auto with = [&base](nlohmann::json extra) {
    nlohmann::json j = base;
    j.update(extra);
    return j;
  };
  // Picture exists but carries no ClickCounter, so that refusal comes from
  // FakeFieldReader::ResolveComponent. The last case skips with() so that target and component are
  // both absent.
  const std::vector<Case> cases = {
      {with({{"operation", "Explode"}}), "an operation of ClickCounter: Count, Note, NoteInt"},
      {with({{"component", "NoSuchType"}, {"operation", "Count"}}), "registered component type"},
      {with({{"operation", "NoteInt"}, {"argument", "three"}}), "to be a 32-bit integer"},
      {with({{"operation", "NoteInt"}, {"argument", 2.5}}), "to be a 32-bit integer"},
      {with({{"operation", "NoteBool"}}), "an \"argument\" for ClickCounter.NoteBool: a bool"},
      {with({{"operation", "Count"}, {"argument", 1}}), "takes none"},
      {with({{"operation", "Count"}, {"target", "Picture"}}), "an object with a ClickCounter"},
      {with({{"operation", "Count"}, {"target", nullptr}}), "a \"target\""},
      {nlohmann::json{{"operation", "Count"}}, "an object {\"target\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action.dump());
    // Only std::runtime_error counts as a refusal. An exception of the JSON library has another
    // base type and would escape the catch, failing the test.
    try {
      (void)ReadAction(engine.scene(), c.action);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      // Fail puts "expected " in front, so the case's text is searched for instead of compared
      // whole.
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace motorcade
