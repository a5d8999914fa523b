#pragma once
// The card with the game's name and how steering moves the braid, shown on the very first launch
// only: the store remembers under "titleCardShown" that it was shown. It catches no touches, so
// the press that starts the first level reaches the play control; that press (any first press)
// fades the card out.
//
//   { "type": "TitleCard" }   // on the card's root; texts and images below it fade together

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Elements.h"

inline constexpr const char* TITLE_CARD_KEY = "titleCardShown";

class TitleCard : public velmora::Component {
public:
    // Seconds of real time the card takes to fade once pressed.
    static constexpr float FADE_SECONDS = 0.4f;

    void start() override;
    void update() override;

private:
    void setOpacity(float share);

    std::vector<std::pair<velmora::Ref<velmora::Text>, float>> _texts;   // with their own alpha
    std::vector<std::pair<velmora::Ref<velmora::Image>, float>> _images;
    float _fading = -1;   // seconds into the fade; below 0 while shown
};
