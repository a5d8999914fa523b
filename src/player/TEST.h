#pragma once
// The movement tuning panel for play-testing: its buttons add steps to three of the movement's
// values and show the results, rounded to 2 places (ties to even) in shortest form ("12.5").
// The class declares no constructor: a test framework's macro of the same name would swallow it.
//
//   { "type": "TEST", "fields": {"_panel": "tuning", "speedText": "speed-label"} }
//   panel->setSpeed(0.5f);        // bound to a "+0.5" button

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/ui/Elements.h"
#include "player/PlayerMovement.h"

class TEST : public velmora::Component {
public:
    velmora::Ref<velmora::Text> speedText;
    velmora::Ref<velmora::Text> smoothText;
    velmora::Ref<velmora::Text> rotateText;

    void OpenPanel();
    void setSpeed(float value);
    void setSmooth(float value);
    void setRotateSpeed(float value);

    // `value` rounded to 2 places, ties to even, in its shortest plain form.
    static std::string formatValue(float value);

    void awake() override;
    static void describe(velmora::Fields<TEST>& f);

private:
    static void show(const velmora::Ref<velmora::Text>& label, float value);

    velmora::Ref<PlayerMovement> _playerMovement;
    velmora::Ref<velmora::GameObject> _panel;
};
