// The game in a browser page: the same session and window as the desktop program's `play`, run
// one drawn frame per display refresh from the browser's main loop, the game taking its ticks of
// 1/60 s from the real time between them, with the store kept in the page's
// IndexedDB (see persistent_folder.h). The page (shell.html) shows a loading bar until the first
// frame, and asks the state query (page_state.h) for its test.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/tick_clock.h"
#include "engine/store/persistent_folder.h"
#include "engine/window/frame_input_source.h"
#include "engine/window/game_window.h"
#include "page_state.h"
#include "session/autopilot.h"
#include "session/game_session.h"

namespace motorcade {
namespace {

// The autopilot of the headless runner, playing in the page (the page's "?autopilot").
class AutopilotPlayer final : public FrameInputSource {
 public:
  FrameInput Next(Engine& engine, const FrameInput&) override { return autopilot_.Next(engine); }

 private:
  Autopilot autopilot_{Autopilot::Options{}};
};

struct WebGame {
  std::unique_ptr<GameSession> session;
  std::unique_ptr<GameWindow> window;
  WindowPlayer person;
  AutopilotPlayer autopilot;
  FrameInputSource* player = &person;
  int autopilotTicks = 1;  // game ticks the autopilot plays per drawn frame
  PageState state;
  int storeListener = 0;
  bool loadingHidden = false;
};

WebGame* game = nullptr;

void Frame(void*) {
  // The autopilot takes one tick a drawn frame, as the desktop program's counted runs do, so
  // that its level plays the same frames as there; a person's game follows the real time.
  const FrameTicks ticks =
      game->player == &game->autopilot ? FrameTicks::Fixed(1) : FrameTicks::RealTime();
  try {
    // All but the last of the autopilot's ticks of this frame step the game without drawing, so
    // a slow picture does not slow the level down; the last one is drawn.
    if (game->player == &game->autopilot && game->window->shown()) {
      Engine& engine = game->session->engine();
      // The screen the drawn frame has (the first frame's undrawn ticks come before any).
      engine.SetScreenSize(game->window->pixelSize());
      for (int tick = 1; tick < game->autopilotTicks; ++tick) {
        const FrameInput input = game->autopilot.Next(engine, FrameInput{});
        FrameTiming timing;
        const double start = emscripten_get_now();
        engine.Step(static_cast<float>(TickClock::kTickSeconds), input);
        timing.stepSeconds = (emscripten_get_now() - start) / 1000.0;
        timing.stepped = true;
        timing.ticks = 1;
        game->state.AfterFrame(engine, *game->window, timing);
      }
    }
    const FrameTiming timing = game->window->Frame(game->session->engine(), *game->player, ticks);
    game->state.AfterFrame(game->session->engine(), *game->window, timing);
    if (timing.stepped && !game->loadingHidden) {
      // The loading screen goes in the same refresh as the first frame comes, so the screen
      // never shows it over a running game. A tap made while it showed is dropped by the page
      // (shell.html), however late the browser hands it over; one made as it went is taken in
      // the window's first two frames, which count no presses (GameWindow::Frame).
      EM_ASM({
        if (Module.motorcadeHideLoading) Module.motorcadeHideLoading();
      });
      game->loadingHidden = true;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "motorcade: %s\n", e.what());
    emscripten_cancel_main_loop();
  }
  // The store's writes of this frame reach IndexedDB now (one sync per frame at most).
  FlushPersistentFolder();
}

// The canvas's size on the page, in CSS pixels: the window's size.
std::pair<int, int> CanvasSize() {
  double w = 0;
  double h = 0;
  emscripten_get_element_css_size("#canvas", &w, &h);
  return {std::max(16, static_cast<int>(w)), std::max(16, static_cast<int>(h))};
}

}  // namespace

PageState* CurrentPageState() {
  return game != nullptr ? &game->state : nullptr;
}
GameSession* CurrentSession() {
  return game != nullptr ? game->session.get() : nullptr;
}
GameWindow* CurrentWindow() {
  return game != nullptr ? game->window.get() : nullptr;
}

}  // namespace motorcade

int main(int argc, char** argv) {
  using namespace motorcade;
  try {
    game = new WebGame;  // lives as long as the page
    // "--autopilot": the autopilot plays; "--ticks=N": it plays N game ticks per drawn frame.
    for (int i = 1; i < argc; ++i) {
      const std::string_view arg = argv[i];
      if (arg == "--autopilot") game->player = &game->autopilot;
      if (arg.starts_with("--ticks=")) {
        const std::string_view value = arg.substr(8);
        int ticks = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), ticks);
        if (error == std::errc{} && end == value.data() + value.size())
          game->autopilotTicks = std::clamp(ticks, 1, 60);
      }
    }
    SessionOptions options;
    options.contentDir = "/content";
    options.dataDir = std::string(kPersistentFolder);
    game->session = std::make_unique<GameSession>(std::move(options));
    // Every committed write (a pickup, a purchase, the level reached) asks for a sync.
    game->storeListener = game->session->store().AddListener(
        [](std::string_view, const StoredValue&, bool committed) {
          if (committed) RequestPersistentFolderSync();
        });
    game->session->Start(-1);
    const auto [w, h] = CanvasSize();
    WindowOptions window;
    window.width = w;
    window.height = h;
    window.contentRoot = "/content";
    game->window = std::make_unique<GameWindow>(window);
    if (!game->window->soundProblem().empty())
      std::fprintf(stderr, "motorcade: playing without sound (%s)\n",
                   game->window->soundProblem().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "motorcade: %s\n", e.what());
    EM_ASM(
        {
          if (Module.motorcadeFailed) Module.motorcadeFailed(UTF8ToString($0));
        },
        e.what());
    return 1;
  }
  emscripten_set_main_loop_arg(&Frame, nullptr, 0, true);
  return 0;
}
