#pragma once
// The settings: a small gear button opens a panel with sound and vibration switches and a close
// button. Each switch is an int in the store, absent meaning on: "soundOn" (0 silences every sound
// and the music) and "hapticsOn" (0 stops haptic pulses and what stands in for them on screen and
// in sound). Vibration is applied to the haptics service as the panel wakes and at every switch.
//
//   { "type": "SettingsPanel", "fields": { "_gear": "gear", "_panel": "panel", "_soundButton": "sound",
//     "_soundText": "soundText", "_hapticsButton": "haptics", "_hapticsText": "hapticsText",
//     "_closeButton": "close" } }

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/ui/Elements.h"
#include "platform/ui/RectTransform.h"

inline constexpr const char* SOUND_ON_KEY = "soundOn";
inline constexpr const char* HAPTICS_ON_KEY = "hapticsOn";

class SettingsPanel : public velmora::Component {
public:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    static void describe(velmora::Fields<SettingsPanel>& f);

    void open();
    void close();
    void toggleSound();
    void toggleHaptics();
    bool soundOn() const;
    bool hapticsOn() const;

private:
    void flip(const char* key);
    void refresh();

    velmora::Ref<velmora::Button> _gear;
    velmora::Ref<velmora::RectTransform> _panel;   // its object is shown while open
    velmora::Ref<velmora::Button> _soundButton;
    velmora::Ref<velmora::Text> _soundText;
    velmora::Ref<velmora::Button> _hapticsButton;
    velmora::Ref<velmora::Text> _hapticsText;
    velmora::Ref<velmora::Button> _closeButton;
};
