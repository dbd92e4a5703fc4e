#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/tick_clock.h"
#include "engine/math/vec.h"
#include "engine/window/input_translator.h"
#include "engine/window/screenshot.h"

struct SDL_Window;

namespace motorcade {

class AudioOutput;
class Engine;
class FrameInputSource;
class HudRenderer;
class SceneRenderer;

// The window could not be opened (no display, no OpenGL 3.3); the message says which.
class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  std::string title = "Motorcade";
  int width = 1280;  // pixels
  int height = 720;  // pixels
  bool fullscreen = false;
  bool vsync = true;  // off for screenshots and timing, which should not wait for the display
  bool sound = true;
  std::filesystem::path contentRoot;  // audio clip paths are relative to it
  std::filesystem::path fontFile;     // the HUD's TrueType font; empty: DejaVu Sans
};

// How many game ticks of 1/60 s one frame of the window takes.
struct FrameTicks {
  // As many as the real time since the window's last frame holds (TickClock): a person playing.
  static constexpr FrameTicks RealTime() { return {-1}; }
  // Exactly `n`, whatever the time (a counted run, a program playing): the same options give
  // the same frames on every machine.
  static constexpr FrameTicks Fixed(int n) { return {n}; }
  int count = -1;  // below 0: RealTime
};

// How long one call of GameWindow::Frame took.
struct FrameTiming {
  bool shown = false;       // false while the window is hidden (the game pauses, nothing is drawn)
  bool stepped = false;     // the game took at least one tick
  int ticks = 0;            // game ticks taken
  double frameSeconds = 0;  // events, game ticks, drawing and presenting
  double stepSeconds = 0;   // the ticks' Engine::Step calls alone, together
  int drawCalls = 0;        // the 3D view's and the HUD's, in the drawn frame
};

// The game in a window: an SDL2 window with an OpenGL 3.3 core context, the scene drawn from
// its main camera with the HUD over it, the player's mouse, touches and keys as the frame input,
// and the audio sources' clips through SDL audio. While the window is hidden or minimised the
// game does not step, the sound pauses, and the social service hears of it.
class GameWindow {
 public:
  // Throws WindowError when there is no display or no OpenGL 3.3 core context.
  explicit GameWindow(WindowOptions options);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Handles the window's events; then, while the window is shown, steps the game by `ticks`
  // ticks of TickClock::kTickSeconds with the input that `player` gives for each, draws it and
  // shows it. The player's input of the frame goes to its first tick; the ticks after it see the
  // pointer held as it is and nothing new. A frame that takes no tick (a fast screen between two
  // ticks) is drawn as it stands, and the input waits for the next tick. With `capture` the
  // drawn frame is kept for lastFrame().
  FrameTiming Frame(Engine& engine, FrameInputSource& player, FrameTicks ticks,
                    bool capture = false);
  // Draws the running scene as it is, without a game step (the frame is kept for lastFrame()).
  void Redraw(Engine& engine);

  // Escape was pressed or the window was closed.
  [[nodiscard]] bool quitRequested() const { return input_.quitRequested(); }
  [[nodiscard]] bool shown() const { return shown_; }
  // The size of the drawing surface in pixels: the engine's screen size.
  [[nodiscard]] Vec2 pixelSize() const;
  [[nodiscard]] const Screenshot& lastFrame() const { return lastFrame_; }
  // The draw calls of the last drawn frame, the 3D view's and the HUD's.
  [[nodiscard]] int lastDrawCalls() const { return drawCalls_; }
  [[nodiscard]] const AudioOutput* audio() const { return audio_.get(); }
  // Why the window plays no sound although sound was asked for; empty when it does.
  [[nodiscard]] const std::string& soundProblem() const { return soundProblem_; }

 private:
  void HandleEvents(Engine& engine);
  void SetShown(Engine& engine, bool shown);
  void Draw(Engine& engine, bool capture);

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  void* glContext_ = nullptr;
  bool audioStarted_ = false;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<HudRenderer> hud_;
  std::unique_ptr<AudioOutput> audio_;
  InputTranslator input_;
  bool shown_ = true;
  TickClock clock_;
  int framesShown_ = 0;      // drawn and presented
  double lastFrameAt_ = -1;  // seconds on the steady clock; below 0 before the first frame
  Screenshot lastFrame_;
  int drawCalls_ = 0;
  std::string soundProblem_;
};

}  // namespace motorcade
