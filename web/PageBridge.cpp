// What the page and the running game tell each other. The page may ask, for its own checks, the text
// the store holds under a key, read the way the game reads it (staged changes included); the answer
// goes to Module.storedText, so no buffer outlives the call. The page tells the game how each
// write-back of its files to the browser's storage ended, so that a refused one is shown to the player.
#include <emscripten.h>

#include <string>

#include "platform/core/Runtime.h"
#include "platform/storage/KeyValueStore.h"

extern "C" EMSCRIPTEN_KEEPALIVE void velmoraReadStoredText(const char* key) {
    const bool running = velmora::Runtime::hasCurrent();
    const std::string text = running ? velmora::Runtime::current().store().getString(key) : std::string();
    EM_ASM({ Module.storedText = $1 ? UTF8ToString($0) : null; }, text.c_str(), running);
}

extern "C" EMSCRIPTEN_KEEPALIVE void velmoraStorageWritten(int ok, const char* detail) {
    if (velmora::Runtime::hasCurrent())
        velmora::Runtime::current().store().writeBackDone(ok != 0, detail ? detail : "");
}
