/*
 * Shows two on/off settings and changes them through button clicks. The key-value store holds the
 * only copy of each setting: flip writes it, and refresh and the getters read it back, so labels
 * follow the stored value. Click listeners are attached while the component is enabled and
 * detached when it is disabled. Vibration is also pushed to the haptics service, whereas the sound
 * switch just changes the store.
 */
#include "ui/settings/SettingsPanel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/services/Haptics.h"
#include "platform/storage/KeyValueStore.h"

using namespace velmora;

void SettingsPanel::describe(Fields<SettingsPanel>& f) {
    f("_gear", &SettingsPanel::_gear)("_panel", &SettingsPanel::_panel)("_soundButton", &SettingsPanel::_soundButton)(
        "_soundText", &SettingsPanel::_soundText)("_hapticsButton", &SettingsPanel::_hapticsButton)(
        "_hapticsText", &SettingsPanel::_hapticsText)("_closeButton", &SettingsPanel::_closeButton);
}

void SettingsPanel::awake() {
    // The service is given the stored choice now, since otherwise it would learn of it only at the
    // next toggle.
    gameObject().runtime().service<HapticsService>().setEnabled(hapticsOn());
    refresh();
}

void SettingsPanel::onEnable() {
    if (_gear) _gear->onClick.add(this, &SettingsPanel::open);
    if (_closeButton) _closeButton->onClick.add(this, &SettingsPanel::close);
    if (_soundButton) _soundButton->onClick.add(this, &SettingsPanel::toggleSound);
    if (_hapticsButton) _hapticsButton->onClick.add(this, &SettingsPanel::toggleHaptics);
}

// Mirrors onEnable pair by pair; a listener left attached would be added a second time at the next
// enable, and one click would then flip a setting twice.
void SettingsPanel::onDisable() {
    if (_gear) _gear->onClick.remove(this, &SettingsPanel::open);
    if (_closeButton) _closeButton->onClick.remove(this, &SettingsPanel::close);
    if (_soundButton) _soundButton->onClick.remove(this, &SettingsPanel::toggleSound);
    if (_hapticsButton) _hapticsButton->onClick.remove(this, &SettingsPanel::toggleHaptics);
}

void SettingsPanel::open() {
    // Reads the store again before showing, so a value changed elsewhere since the last refresh
    // appears correctly.
    refresh();
    if (_panel) _panel->gameObject().setActive(true);
}

void SettingsPanel::close() {
    if (_panel) _panel->gameObject().setActive(false);
}

bool SettingsPanel::soundOn() const { return gameObject().runtime().store().getInt(SOUND_ON_KEY, 1) != 0; }

bool SettingsPanel::hapticsOn() const { return gameObject().runtime().store().getInt(HAPTICS_ON_KEY, 1) != 0; }

void SettingsPanel::toggleSound() { flip(SOUND_ON_KEY); }

void SettingsPanel::toggleHaptics() {
    flip(HAPTICS_ON_KEY);
    // Must follow flip, because hapticsOn reads the value flip has just stored.
    gameObject().runtime().service<HapticsService>().setEnabled(hapticsOn());
}

void SettingsPanel::flip(const char* key) {
    KeyValueStore& store = gameObject().runtime().store();
    // A missing key counts as 1, so the first flip writes 0 and the next writes 1. Any other
    // nonzero value also counts as on and turns into 0. The default must match the one in soundOn
    // and hapticsOn.
    store.setInt(key, store.getInt(key, 1) != 0 ? 0 : 1);
    store.save();
    refresh();
}

void SettingsPanel::refresh() {
    if (_soundText) _soundText->text = soundOn() ? "SOUND: ON" : "SOUND: OFF";
    if (_hapticsText) _hapticsText->text = hapticsOn() ? "VIBRATION: ON" : "VIBRATION: OFF";
}
