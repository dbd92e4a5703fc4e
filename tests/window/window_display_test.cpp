// The window drawing a small scene: the shapes from the main camera, the HUD at its rectangles.
// These need a display; scripts/test.sh runs them under xvfb-run, and without one they skip.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/sdk/recording_sdk.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/window/frame_input_source.h"
#include "engine/window/game_window.h"
#include "engine/window/scene_renderer.h"
#include "window/display.h"

namespace motorcade {
namespace {

constexpr Color kSky{0.1f, 0.1f, 0.3f, 1};

// A street of one red box seen from behind and above, and a HUD panel in the top-left corner:
// a dark plate with a white label and, beside it, a green image.
void BuildTestScene(Scene& scene) {
  auto& cameraObject = scene.CreateObject("Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetPosition({0, 3, -6});
  cameraObject.transform().SetRotation(LookRotation(Vec3{0, 0.5f, 0} - Vec3{0, 3, -6}));
  auto& camera = cameraObject.AddComponent<Camera>();
  camera.clearColor = kSky;

  auto& box = scene.CreateObject("Box");
  box.transform().SetPosition({0, 0.5f, 0});
  box.AddComponent<MeshRenderer>().color = {1, 0, 0, 1};

  auto& plate = scene.CreateObject("Plate");
  auto& plateRect = plate.AddComponent<RectTransform>();
  plateRect.anchor = {0, 1};
  plateRect.pivot = {0, 1};
  plateRect.anchoredPosition = {40, -40};
  plateRect.size = {500, 160};
  plate.AddComponent<Image>().color = {0, 0, 0, 1};
  auto& label = scene.CreateObject("Label", &plate.transform());
  auto& labelRect = label.AddComponent<RectTransform>();
  labelRect.size = {500, 160};
  auto& text = label.AddComponent<Text>();
  text.text = "MONEY 1234";
  text.fontSize = 90;
  text.color = {1, 1, 1, 1};

  auto& badge = scene.CreateObject("Badge");
  auto& badgeRect = badge.AddComponent<RectTransform>();
  badgeRect.anchor = {1, 1};
  badgeRect.pivot = {1, 1};
  badgeRect.anchoredPosition = {-40, -40};
  badgeRect.size = {200, 200};
  badge.AddComponent<Image>().color = {0, 1, 0, 1};
}

class WindowDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    auto social = std::make_unique<RecordingSocial>();
    social_ = social.get();
    engine_.SetSocial(std::move(social));
    engine_.scenes().Add("Test", BuildTestScene);
    engine_.LoadScene(0);
    WindowOptions options;
    options.width = 640;
    options.height = 360;
    options.vsync = false;
    options.sound = false;
    window_ = std::make_unique<GameWindow>(options);
  }

  // Plays a few frames and keeps the last one.
  const Screenshot& Play(int frames) {
    for (int i = 0; i < frames; ++i)
      window_->Frame(engine_, player_, FrameTicks::Fixed(1), i + 1 == frames);
    return window_->lastFrame();
  }

  [[nodiscard]] Vec2 BoxOnScreen() {
    const Scene& scene = engine_.scene();
    return *ViewOf(FindMainCamera(scene), window_->pixelSize())
                .WorldToScreen(scene.Find("Box")->transform().position());
  }

  [[nodiscard]] static bool IsRed(std::array<uint8_t, 3> p) {
    return p[0] > 90 && p[1] < 30 && p[2] < 30;
  }
  [[nodiscard]] static bool IsSky(std::array<uint8_t, 3> p) {
    return std::abs(p[0] - 26) <= 2 && std::abs(p[1] - 26) <= 2 && std::abs(p[2] - 77) <= 2;
  }
  // Counts the pixels of `rect` (screen pixels, origin bottom left) that `pass` accepts.
  template <class Pred>
  static int Count(const Screenshot& shot, ScreenRect rect, Pred pass) {
    int n = 0;
    for (int y = static_cast<int>(rect.min.y); y < static_cast<int>(rect.max().y); ++y)
      for (int x = static_cast<int>(rect.min.x); x < static_cast<int>(rect.max().x); ++x)
        n += pass(shot.At(x, y)) ? 1 : 0;
    return n;
  }

  [[nodiscard]] ScreenRect RectOf(const char* object) {
    return engine_.scene().Find(object)->GetComponent<RectTransform>()->screenRect();
  }
  static ScreenRect Inset(ScreenRect r, float by) {
    return {{r.min.x + by, r.min.y + by}, {r.size.x - 2 * by, r.size.y - 2 * by}};
  }

  Engine engine_;
  RecordingSocial* social_ = nullptr;
  WindowPlayer player_;
  std::unique_ptr<GameWindow> window_;
};

TEST_F(WindowDisplayTest, ScreenshotShowsTheBoxAndTheHudWhereTheyBelong) {
  const Screenshot& shot = Play(3);
  if (const char* keep = std::getenv("MOTORCADE_KEEP_SCREENSHOT")) shot.SavePng(keep);
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 360);
  EXPECT_EQ(engine_.screenSize(), (Vec2{640, 360}));

  const Vec2 box = BoxOnScreen();
  EXPECT_TRUE(IsRed(shot.At(static_cast<int>(box.x), static_cast<int>(box.y))));
  EXPECT_TRUE(IsSky(shot.At(static_cast<int>(box.x), 350)));  // above the box: the sky
  EXPECT_TRUE(IsSky(shot.At(320 - 150, static_cast<int>(box.y))));

  // The plate is black with white glyphs on it (grey at their edges), and it ends at its
  // rectangle.
  const ScreenRect plate = Inset(RectOf("Plate"), 1);
  const int area = Count(shot, plate, [](auto) { return true; });
  const int white =
      Count(shot, plate, [](auto p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; });
  const int black = Count(shot, plate, [](auto p) { return p[0] < 10 && p[1] < 10 && p[2] < 10; });
  EXPECT_GT(white, area / 50) << "no label on the plate";
  EXPECT_GT(black, area / 2);
  EXPECT_EQ(Count(shot, plate, [](auto p) { return p[0] == p[1] && p[1] == p[2]; }), area);
  EXPECT_TRUE(
      IsSky(shot.At(static_cast<int>(plate.max().x) + 3, static_cast<int>(plate.center().y))));

  const ScreenRect badge = Inset(RectOf("Badge"), 1);
  EXPECT_EQ(Count(shot, badge, [](auto p) { return p[0] == 0 && p[1] == 255 && p[2] == 0; }),
            Count(shot, badge, [](auto) { return true; }));
  EXPECT_TRUE(
      IsSky(shot.At(static_cast<int>(badge.min.x) - 3, static_cast<int>(badge.center().y))));
  EXPECT_TRUE(
      IsSky(shot.At(static_cast<int>(badge.center().x), static_cast<int>(badge.min.y) - 3)));
}

TEST_F(WindowDisplayTest, MovingTheBoxChangesTheScreenshotWhereItWasAndWhereItWent) {
  const Screenshot before = Play(2);
  const Vec2 was = BoxOnScreen();
  engine_.scene().Find("Box")->transform().SetPosition({2.5f, 0.5f, 0});
  const Screenshot& after = Play(1);
  const Vec2 now = BoxOnScreen();
  ASSERT_GT(now.x - was.x, 60) << "the box should move right on the screen";

  EXPECT_TRUE(IsRed(before.At(static_cast<int>(was.x), static_cast<int>(was.y))));
  EXPECT_TRUE(IsSky(after.At(static_cast<int>(was.x), static_cast<int>(was.y))));
  EXPECT_TRUE(IsSky(before.At(static_cast<int>(now.x), static_cast<int>(now.y))));
  EXPECT_TRUE(IsRed(after.At(static_cast<int>(now.x), static_cast<int>(now.y))));
  // The HUD did not move.
  const ScreenRect badge = Inset(RectOf("Badge"), 1);
  EXPECT_EQ(before.At(static_cast<int>(badge.center().x), static_cast<int>(badge.center().y)),
            after.At(static_cast<int>(badge.center().x), static_cast<int>(badge.center().y)));
}

TEST_F(WindowDisplayTest, HiddenWindowPausesTheGameAndTellsTheSocialService) {
  Play(1);
  const uint64_t framesBefore = engine_.time().frameCount();
  SDL_Window* shown = SDL_GL_GetCurrentWindow();
  ASSERT_NE(shown, nullptr);
  SDL_HideWindow(shown);
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(window_->Frame(engine_, player_, FrameTicks::Fixed(1)).stepped);
  EXPECT_FALSE(window_->shown());
  EXPECT_EQ(engine_.time().frameCount(), framesBefore);
  SDL_ShowWindow(shown);
  EXPECT_TRUE(window_->Frame(engine_, player_, FrameTicks::Fixed(1)).stepped);
  EXPECT_EQ(engine_.time().frameCount(), framesBefore + 1);

  std::vector<bool> told;
  for (const SdkCall& call : social_->calls)
    if (call.op == "visibility") told.push_back(call.flag);
  EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

// What the window hands the game, tick by tick.
class RecordingPlayer final : public FrameInputSource {
 public:
  FrameInput Next(Engine&, const FrameInput& window) override {
    seen.push_back(window);
    return window;
  }
  std::vector<FrameInput> seen;
};

void PushMouse(Uint32 type, int xrel = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 100;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = 100 + xrel;
    e.motion.y = 100;
    e.motion.xrel = xrel;
  }
  SDL_PushEvent(&e);
}

// A press made before the first frame was on the screen (a tap on a loading or black screen)
// counts for nothing; from then on presses reach the game.
TEST_F(WindowDisplayTest, PressesBeforeTheFirstFrameIsShownCountForNothing) {
  RecordingPlayer player;
  PushMouse(SDL_MOUSEBUTTONDOWN);
  window_->Frame(engine_, player, FrameTicks::Fixed(1));
  PushMouse(SDL_MOUSEBUTTONUP);
  PushMouse(SDL_MOUSEBUTTONDOWN);  // polled as the first frame has just been drawn
  window_->Frame(engine_, player, FrameTicks::Fixed(1));
  ASSERT_EQ(player.seen.size(), 2u);
  EXPECT_FALSE(player.seen[0].pointerPressed);
  EXPECT_FALSE(player.seen[1].pointerPressed);
  EXPECT_TRUE(player.seen[1].pointerHeld) << "the button is down all the same";
  PushMouse(SDL_MOUSEBUTTONUP);
  PushMouse(SDL_MOUSEBUTTONDOWN);
  window_->Frame(engine_, player, FrameTicks::Fixed(1));
  EXPECT_TRUE(player.seen.back().pointerPressed);
}

// A frame of several ticks gives its input to the first; one of none keeps it for the next tick.
TEST_F(WindowDisplayTest, AFramesInputGoesToItsFirstTickAndWaitsWhenItHasNone) {
  RecordingPlayer player;
  Play(2);
  PushMouse(SDL_MOUSEBUTTONDOWN);
  PushMouse(SDL_MOUSEMOTION, 20);
  const uint64_t before = engine_.time().frameCount();
  EXPECT_EQ(window_->Frame(engine_, player, FrameTicks::Fixed(3)).ticks, 3);
  EXPECT_EQ(engine_.time().frameCount(), before + 3);
  EXPECT_FLOAT_EQ(engine_.time().deltaTime(), 1.0f / 60);
  ASSERT_EQ(player.seen.size(), 3u);
  EXPECT_TRUE(player.seen[0].pointerPressed);
  EXPECT_GT(player.seen[0].mouseX, 0);
  for (int tick = 1; tick < 3; ++tick) {
    EXPECT_FALSE(player.seen[tick].pointerPressed) << tick;
    EXPECT_TRUE(player.seen[tick].pointerHeld) << tick;
    EXPECT_EQ(player.seen[tick].mouseX, 0) << tick;
  }
  PushMouse(SDL_MOUSEBUTTONUP);
  const FrameTiming idle = window_->Frame(engine_, player, FrameTicks::Fixed(0));
  EXPECT_TRUE(idle.shown);
  EXPECT_FALSE(idle.stepped);
  EXPECT_EQ(player.seen.size(), 3u);
  window_->Frame(engine_, player, FrameTicks::Fixed(1));
  ASSERT_EQ(player.seen.size(), 4u);
  EXPECT_TRUE(player.seen[3].pointerReleased) << "the release waited for the next tick";
}

// The program end to end on the first level of the shipped content (`play` refuses content
// that breaks the authoring contract, as a street without a hub does).
TEST_F(WindowDisplayTest, PlayCommandWritesTheLastOfItsFramesAsPng) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("motorcade_play_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto png = dir / "street.png";
  const std::string command = std::string(MOTORCADE_BINARY) + " play --content " +
                              MOTORCADE_SOURCE_DIR + "/content --data-dir " + dir.string() +
                              " --size 480x320 --no-sound --frames 5 --screenshot " + png.string() +
                              " > " + (dir / "out.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  int w = 0;
  int h = 0;
  int channels = 0;
  unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &channels, 3);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 480);
  EXPECT_EQ(h, 320);
  // The top of the middle column is sky: the camera's clear colour (0.55, 0.75, 0.95).
  const unsigned char* sky = pixels + 3 * (w / 2);
  EXPECT_NEAR(sky[0], 140, 2);
  EXPECT_NEAR(sky[1], 191, 2);
  EXPECT_NEAR(sky[2], 242, 2);
  stbi_image_free(pixels);
  std::filesystem::remove_all(dir);
}

// A screenshot that cannot be written at the end (a full device, a file of the kernel's that
// takes no bytes) is reported with the file and the reason, exit code 2: the frames were played,
// the picture is lost.
TEST_F(WindowDisplayTest, PlayCommandReportsAScreenshotItCouldNotWrite) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("motorcade_shot_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto out = dir / "out.txt";
  for (const char* file : {"/dev/full", "/proc/version"}) {
    const std::string command = std::string(MOTORCADE_BINARY) + " play --content " +
                                MOTORCADE_SOURCE_DIR + "/content --data-dir " + dir.string() +
                                " --size 64x64 --no-sound --frames 2 --screenshot " + file + " > " +
                                out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    const std::string printed((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(status)) << file;
    EXPECT_EQ(WEXITSTATUS(status), 2) << file << ": " << printed;
    EXPECT_NE(printed.find(std::string("the screenshot file ") + file + " cannot be written: "),
              std::string::npos)
        << printed;
  }
  std::filesystem::remove_all(dir);
}

// With sound asked for and no device to play it on (an ALSA device name that does not exist),
// the program says once that sound is off and nothing of ALSA's own chatter reaches stderr.
TEST_F(WindowDisplayTest, PlayCommandWithoutAnAudioDeviceSaysOnceThatSoundIsOff) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("motorcade_sound_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto out = dir / "out.txt";
  const std::string command = "SDL_AUDIODRIVER=alsa AUDIODEV=no_such_device " +
                              std::string(MOTORCADE_BINARY) + " play --content " +
                              MOTORCADE_SOURCE_DIR + "/content --data-dir " + dir.string() +
                              " --size 480x320 --frames 3 > " + out.string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(out);
  int soundOff = 0;
  for (std::string line; std::getline(in, line);) {
    EXPECT_EQ(line.find("ALSA lib"), std::string::npos) << line;
    if (line.find("sound is off") != std::string::npos) ++soundOff;
  }
  EXPECT_EQ(soundOff, 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace motorcade
