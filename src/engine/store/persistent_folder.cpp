#include "engine/store/persistent_folder.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace motorcade {
namespace {

bool syncWanted = false;

}  // namespace

void RequestPersistentFolderSync() {
  syncWanted = true;
}

void FlushPersistentFolder() {
  if (!syncWanted) return;
  syncWanted = false;
#ifdef __EMSCRIPTEN__
  // Defined by the page's store script (apps/web/persistent_store.js).
  EM_ASM({
    if (Module.motorcadeSyncStore) Module.motorcadeSyncStore();
  });
#endif
}

}  // namespace motorcade
