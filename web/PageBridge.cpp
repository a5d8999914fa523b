// What the page and the running game tell each other. The page may ask, for its own checks, the text
// the store holds under a key, read the way the game reads it (staged changes included); the answer
// goes to Module.storedText, so no buffer outlives the call, and whether changes wait unsaved to
// Module.storeUnsaved, so that the page can tell when what it read has reached the browser's storage. The page tells
// the game how each write-back of its files to the browser's storage ended, so that a refused one is shown to the
// player. For its checks of touch and of a hidden page, the page may also read the game's clocks and where the
// on-screen joystick points; the answer goes to Module.gameState.
#include <emscripten.h>

#include <string>

#include "platform/core/Runtime.h"
#include "platform/services/Joystick.h"
#include "platform/storage/KeyValueStore.h"

extern "C" EMSCRIPTEN_KEEPALIVE void velmoraReadStoredText(const char* key) {
    const bool running = velmora::Runtime::hasCurrent();
    const std::string text = running ? velmora::Runtime::current().store().getString(key) : std::string();
    const bool unsaved = running && velmora::Runtime::current().store().hasUnsavedChanges();
    EM_ASM(
        {
            Module.storedText = $1 ? UTF8ToString($0) : null;
            Module.storeUnsaved = !!$2;
        },
        text.c_str(), running, unsaved);
}

extern "C" EMSCRIPTEN_KEEPALIVE void velmoraStorageWritten(int ok, const char* detail) {
    if (velmora::Runtime::hasCurrent())
        velmora::Runtime::current().store().writeBackDone(ok != 0, detail ? detail : "");
}

extern "C" EMSCRIPTEN_KEEPALIVE void velmoraReadGameState() {
    if (!velmora::Runtime::hasCurrent()) {
        EM_ASM({ Module.gameState = null; });
        return;
    }
    velmora::Runtime& rt = velmora::Runtime::current();
    const auto stick = rt.findObjectOfType<velmora::Joystick>();
    const velmora::Vector2 direction = stick ? stick->direction() : velmora::Vector2{};
    // Commas in the script would split the macro's arguments, so each field is set alone.
    EM_ASM(
        {
            const state = {};
            state.time = $0;
            state.unscaledTime = $1;
            state.stickHeld = !!$2;
            state.stick = new Array(2);
            state.stick[0] = $3;
            state.stick[1] = $4;
            Module.gameState = state;
        },
        rt.time().time, rt.time().unscaledTime, stick && stick->isHeld(), direction.x, direction.y);
}
