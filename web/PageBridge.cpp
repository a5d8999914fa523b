// What the page may ask the running game, for the page's own checks: the text the store holds under a
// key, read the way the game reads it (staged changes included). The answer goes to Module.storedText,
// so no buffer outlives the call.
#include <emscripten.h>

#include <string>

#include "platform/core/Runtime.h"
#include "platform/storage/KeyValueStore.h"

extern "C" EMSCRIPTEN_KEEPALIVE void velmoraReadStoredText(const char* key) {
    const bool running = velmora::Runtime::hasCurrent();
    const std::string text = running ? velmora::Runtime::current().store().getString(key) : std::string();
    EM_ASM({ Module.storedText = $1 ? UTF8ToString($0) : null; }, text.c_str(), running);
}
