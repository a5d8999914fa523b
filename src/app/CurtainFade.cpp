/*
 * Watches whether the loading menu is active and turns each change into a timed fade, drawn as one
 * full-screen rectangle over the frame.
 */
#include "app/CurtainFade.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "ui/menu/Menu.h"

using RoruzaVIRovudarodizor::UI::Menu::MenuController;
using RoruzaVIRovudarodizor::UI::Menu::MenuType;

namespace velmora::app {

void CurtainFade::afterTick() {
    auto menus = MenuController::instance();
    auto curtain = menus ? menus->GetMenuByType(MenuType::LOADING) : Ref<RoruzaVIRovudarodizor::UI::Menu::Menu>();
    const bool up = curtain && curtain->gameObject().activeInHierarchy();
    if (up == _up) return;
    // A fade turned round midway starts from how far it had got.
    _coverAtChange = cover();
    _up = up;
    _changedAt = _rt.time().unscaledTime;
}

// Turned round 0.1 s into the fade in, the cover is 0.4 and takes 0.14 s to clear. A negative
// _changedAt means the curtain has not moved yet.
float CurtainFade::cover() const {
    if (_changedAt < 0) return 0;
    const double age = _rt.time().unscaledTime - _changedAt;
    if (_up) return std::min(1.0f, _coverAtChange + static_cast<float>(age / FADE_IN_SECONDS));
    return std::max(0.0f, _coverAtChange - static_cast<float>(age / FADE_OUT_SECONDS));
}

void CurtainFade::addOverlay(FrameScene& frame) const {
    const float c = cover();
    if (c <= 0) return;
    UiItem item;
    item.hasRect = true;
    Color color = CURTAIN_COLOR;
    color.a = c;
    item.rect = UiRect{{LOGICAL_WIDTH / 2, LOGICAL_HEIGHT / 2}, {LOGICAL_WIDTH, LOGICAL_HEIGHT}, color};
    frame.ui.push_back(item);
}

}  // namespace velmora::app
