/*
 * Deactivates the DevOnly objects found at each scene load, subscribing only when the controls are
 * not to be shown.
 */
#include "app/DevControls.h"

#include "platform/ui/DevOnly.h"

namespace velmora::app {

DevControls::DevControls(Runtime& rt, bool shown) : _rt(rt) {
    if (!shown) _token = _rt.sceneLoaded.add([this](Scene&) { hideAll(); });
}

DevControls::~DevControls() {
    // The listener captures this, so it must not outlive the object.
    if (_token) _rt.sceneLoaded.remove(_token);
}

void DevControls::hideAll() {
    for (Ref<DevOnly>& control : _rt.findObjectsOfType<DevOnly>())
        if (control) control->gameObject().setActive(false);
}

}  // namespace velmora::app
