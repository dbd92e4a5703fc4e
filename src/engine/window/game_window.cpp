/*
 * Runs the game inside an SDL window. The constructor brings up video, the OpenGL context, the
 * renderers and then optional sound; the destructor takes them down in reverse. The caller repeats
 * Frame, which polls events, turns elapsed time into ticks, steps the engine with the player's
 * input, syncs the audio and draws. The shown flag, set from window events, gates all of that
 * after the polling, and hiding or showing the window also resets the timing.
 */
#include "engine/window/game_window.h"

#include <SDL.h>

#include <chrono>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/engine.h"
#include "engine/scene/scene.h"
#include "engine/sdk/social_sdk.h"
#include "engine/window/audio_output.h"
#include "engine/window/frame_input_source.h"
#include "engine/window/gl.h"
#include "engine/window/hud_renderer.h"
#include "engine/window/scene_renderer.h"

namespace motorcade {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The phone's vibration; a desktop has none. A page that is not shown stays still.
void Vibrate(int milliseconds) {
#ifdef __EMSCRIPTEN__
  // Inside the script $0 is the milliseconds argument; a browser without navigator.vibrate skips
  // the call.
  EM_ASM(
      {
        if (!document.hidden && navigator.vibrate) navigator.vibrate($0);
      },
      milliseconds);
#else
  (void)milliseconds;
#endif
}

// Only differences between two of these values mean anything, as the steady clock's epoch is
// arbitrary.
double SecondsNow() {
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

}  // namespace

GameWindow::GameWindow(WindowOptions options) : options_(std::move(options)) {
  // Touches are handled as touches; SDL's mouse events made up from them would count twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw WindowError(std::string("cannot open a window (is there a display?): ") + SDL_GetError());
#ifdef __EMSCRIPTEN__
  // WebGL2.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  // SDL reads these attributes while creating the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options_.width, options_.height, flags);
  if (window_ != nullptr) glContext_ = SDL_GL_CreateContext(window_);
  if (glContext_ == nullptr) {
    // The message is copied first because the cleanup calls below may replace SDL's error text. A
    // constructor that throws gets no destructor call, so each failure path undoes its own steps.
    const std::string why = SDL_GetError();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw WindowError("cannot open an OpenGL 3.3 core window: " + why);
  }
  SDL_GL_MakeCurrent(window_, glContext_);
  SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);
  try {
    scene_ = std::make_unique<SceneRenderer>();
    hud_ = std::make_unique<HudRenderer>(
        options_.fontFile.empty() ? std::filesystem::path(MOTORCADE_FONT_DIR) / "DejaVuSans.ttf"
                                  : options_.fontFile);
  } catch (const std::exception& e) {
    // The scene renderer has to go while its context still exists; left to member cleanup, it
    // would be destroyed after the context. The HUD pointer is still null here, since its
    // construction is the last step in the try block.
    scene_.reset();
    SDL_GL_DeleteContext(glContext_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw WindowError(e.what());
  }
  // Missing sound does not stop the window from opening: the reason is kept in soundProblem_ and
  // the game runs silently. audioStarted_ tells the destructor whether there is an audio subsystem
  // to quit.
  if (options_.sound) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      audioStarted_ = true;
      audio_ = std::make_unique<AudioOutput>(options_.contentRoot);
      if (!audio_->available()) soundProblem_ = audio_->error();
    } else {
      soundProblem_ = std::string("no audio: ") + SDL_GetError();
    }
  }
  int w = 0;
  int h = 0;
  // SDL gives window sizes in window units, while the engine's screen is in drawable pixels. On a
  // high-DPI display they can differ, say 1280 units across 2560 pixels, so the translator gets
  // both.
  SDL_GetWindowSize(window_, &w, &h);
  input_.SetSizes({static_cast<float>(w), static_cast<float>(h)}, pixelSize());
}

GameWindow::~GameWindow() {
  // The audio device closes before its subsystem quits, and the context is made current before the
  // renderers are destroyed, so that their OpenGL cleanup reaches the right context.
  audio_.reset();
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_GL_MakeCurrent(window_, glContext_);
  hud_.reset();
  scene_.reset();
  SDL_GL_DeleteContext(glContext_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vec2 GameWindow::pixelSize() const {
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void GameWindow::SetShown(Engine& engine, bool shown) {
  // Several events can report the same state, and an exposed window is reported repeatedly.
  // Without this check each one would restart the clock and notify the social service again.
  if (shown == shown_) return;
  shown_ = shown;
  // The time the window spent hidden is no game time.
  clock_.Restart();
  // A negative time makes the next shown frame count as one tick long instead of measuring across
  // the pause.
  lastFrameAt_ = -1;
  if (audio_) audio_->SetPaused(!shown);
  engine.social().NotifyVisibility(shown);
}

void GameWindow::HandleEvents(Engine& engine) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
          SetShown(engine, false);
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_EXPOSED:
          SetShown(engine, true);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          input_.SetSizes(
              {static_cast<float>(event.window.data1), static_cast<float>(event.window.data2)},
              pixelSize());
          break;
        default:
          break;
      }
      continue;
    }
    input_.Handle(event);
  }
}

FrameTiming GameWindow::Frame(Engine& engine, FrameInputSource& player, FrameTicks ticks,
                              bool capture) {
  const auto start = Clock::now();
  const double now = SecondsNow();
  FrameTiming timing;
  // Events are polled before the shown test; otherwise a hidden window would never learn that it
  // had been restored.
  HandleEvents(engine);
  if (!shown_) {
    // Paused: nothing to draw; look again a little later rather than spinning (a page's
    // frames stop by themselves while it is hidden).
#ifndef __EMSCRIPTEN__
    SDL_Delay(50);
#endif
    timing.frameSeconds = SecondsSince(start);
    return timing;
  }
  timing.shown = true;
  // What the player pressed before the first frame was on the screen was not aimed at the game:
  // taps on a loading or black screen, polled in the first frame or made while it was drawn.
  if (framesShown_ < 2) input_.DropPresses();
  // With no earlier frame to measure from, at the start or after a pause, one tick of 1/60 s is
  // assumed.
  const double sinceLast = lastFrameAt_ < 0 ? TickClock::kTickSeconds : now - lastFrameAt_;
  lastFrameAt_ = now;
  // Zero is a fixed count that takes no tick; only a negative count asks the clock.
  timing.ticks = ticks.count >= 0 ? ticks.count : clock_.Advance(sinceLast);
  // Set after the events and before the ticks, so that hit tests during a step use the same size
  // as the drawing.
  engine.SetScreenSize(pixelSize());
  constexpr auto kTick = static_cast<float>(TickClock::kTickSeconds);
  static_assert(kTick == 1.0f / 60.0f, "a tick is the headless runner's default frame");
  // TakeFrame is called once per tick, so with zero ticks the collected input stays in the
  // translator for a later frame.
  for (int tick = 0; tick < timing.ticks; ++tick) {
    const FrameInput input = player.Next(engine, input_.TakeFrame());
    const auto stepStart = Clock::now();
    engine.Step(kTick, input);
    timing.stepSeconds += SecondsSince(stepStart);
  }
  timing.stepped = timing.ticks > 0;
  // At most one buzz a drawn frame, however many knocks its ticks had.
  if (const int buzz = engine.haptics().TakeBuzz(); buzz > 0) Vibrate(buzz);
  // Runs once per shown frame, after all its ticks, so a sound that starts and stops between two
  // syncs may go unheard.
  if (audio_ && engine.hasScene()) audio_->Sync(engine.scene());
  Draw(engine, capture);
  timing.drawCalls = drawCalls_;
  // Measured after Draw has swapped the buffers, so with vsync it can include waiting for the
  // display.
  timing.frameSeconds = SecondsSince(start);
  return timing;
}

// Polls no events and leaves the tick clock alone, but still presents the picture and counts
// towards framesShown_.
void GameWindow::Redraw(Engine& engine) {
  engine.SetScreenSize(pixelSize());
  Draw(engine, true);
}

void GameWindow::Draw(Engine& engine, bool capture) {
  const Vec2 size = pixelSize();
  if (engine.hasScene()) {
    scene_->Draw(engine.scene(), size);
    // The HUD goes second to lie over the 3D view. It gets the main camera's view because widgets
    // hung under 3D objects are placed by projecting those objects to the screen.
    hud_->Draw(engine.scene(), size, ViewOf(FindMainCamera(engine.scene()), size));
    drawCalls_ = scene_->lastStats().drawCalls + hud_->lastDrawCalls();
  } else {
    drawCalls_ = 0;
    // With no scene no renderer runs, so the viewport and the clear to black are done here.
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (capture) {
    lastFrame_.width = static_cast<int>(size.x);
    lastFrame_.height = static_cast<int>(size.y);
    // Read as RGBA, the one format every context (WebGL2 among them) must give.
    const auto pixels = static_cast<std::size_t>(lastFrame_.width * lastFrame_.height);
    std::vector<uint8_t> bottomUp(pixels * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The pixels must be read before the swap below, after which the back buffer's content is
    // undefined.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, lastFrame_.width, lastFrame_.height, GL_RGBA, GL_UNSIGNED_BYTE,
                 bottomUp.data());
    lastFrame_.rgb.resize(pixels * 3);
    const auto width = static_cast<std::size_t>(lastFrame_.width);
    // OpenGL returns the bottom row first, while the screenshot starts at the top, so the rows are
    // reversed. In a frame 4 wide and 3 high, row 0 goes to byte (3 - 1 - 0) * 4 * 3 = 24, the
    // start of the last row.
    for (std::size_t y = 0; y < static_cast<std::size_t>(lastFrame_.height); ++y) {
      const uint8_t* from = bottomUp.data() + y * width * 4;
      uint8_t* to =
          lastFrame_.rgb.data() + (static_cast<std::size_t>(lastFrame_.height) - 1 - y) * width * 3;
      // Copies three of every four bytes, which drops the alpha.
      for (std::size_t x = 0; x < width; ++x) std::copy_n(from + x * 4, 3, to + x * 3);
    }
  }
  SDL_GL_SwapWindow(window_);
  ++framesShown_;
}

}  // namespace motorcade
