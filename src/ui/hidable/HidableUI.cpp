/*
 * Runs the scale animation that opens and closes panels, and closes a notification from its
 * buttons. Open and Close both go through scaleTo, which keeps one tween per panel in
 * _openCloseTween. A button click raises the panel's event first and then calls Close, which is
 * virtual.
 */
#include "ui/hidable/HidableUI.h"

namespace RoruzaVIRovudarodizor::UI::HidableUI {

namespace {
constexpr float OPEN_DURATION = 0.6f;
constexpr float CLOSE_DURATION = 0.3f;
}  // namespace

// ---- UIPanel -----------------------------------------------------------------------------

void UIPanel::describe(velmora::Fields<UIPanel>& f) { describeBase(f); }

void UIPanel::Open() {
    if (bgImage) bgImage->setActive(true);
    scaleTo(1, OPEN_DURATION, openEase);
}

void UIPanel::Close() {
    // The background goes at once, while the panel itself still takes 0.3 s to shrink.
    if (bgImage) bgImage->setActive(false);
    scaleTo(0, CLOSE_DURATION, closeEase);
}

void UIPanel::scaleTo(float target, float duration, velmora::Ease ease) {
    // Without this, a Close during an Open would leave two tweens writing the same scale.
    _openCloseTween.kill();
    _openCloseTween = {};
    _openCloseTween = velmora::tween::scale(gameObject().runtime(), velmora::Ref<velmora::Transform>(&transform()),
                                            target, duration)
                          .setEase(ease)
                          .setUnscaled();
}

void UIPanel::Clear() { SetLogText(""); }

void UIPanel::SetLogText(const std::string& text) {
    if (errorText) errorText->text = text;
}

// ---- NotificationPanel -------------------------------------------------------------------

void NotificationPanel::describe(velmora::Fields<NotificationPanel>& f) {
    describeBase(f);
    f("okButton", &NotificationPanel::okButton)("closeButton", &NotificationPanel::closeButton);
}

void NotificationPanel::start() {
    if (okButton) okButton->onClick.add(this, &NotificationPanel::OnOkButtonClick);
    if (closeButton) closeButton->onClick.add(this, &NotificationPanel::OnCloseButtonClick);
}

void NotificationPanel::OnOkButtonClick() {
    // Listeners run before the closing starts, so an Open called from one is replaced by the Close
    // below.
    if (!onOkButtonClick.empty()) onOkButtonClick.invoke();
    Close();
}

void NotificationPanel::OnCloseButtonClick() {
    if (!onCloseButtonClick.empty()) onCloseButtonClick.invoke();
    Close();
}

}  // namespace RoruzaVIRovudarodizor::UI::HidableUI
