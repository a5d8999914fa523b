#include "platform/storage/BrowserStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace velmora {

void persistCommit() {
#ifdef __EMSCRIPTEN__
    // The page coalesces write-backs that overlap; without one (a page of its own) nothing is kept.
    EM_ASM({
        if (Module.persistFiles) Module.persistFiles();
    });
#endif
}

}  // namespace velmora
