#include "engine/window/quiet_alsa.h"

#ifdef __EMSCRIPTEN__

namespace motorcade {

// A page's sound goes through the browser: there is no ALSA to quiet.
void QuietAlsa() {}

}  // namespace motorcade

#else

#include <dlfcn.h>

namespace motorcade {
namespace {

// ALSA's error handler: (file, line, function, errno, printf format, ...).
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void Silent(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietAlsa() {
  // SDL loads the same library by this name when it opens ALSA, so the handler set here is the
  // one its calls see. The library stays loaded: the handler must outlive every call.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (alsa == nullptr) return;
  auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set != nullptr) set(&Silent);
}

}  // namespace motorcade

#endif
