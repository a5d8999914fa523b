#pragma once
// Sliding panels and buttons.
//
// A `UIPanel` pops open by scaling its own object to 1 with an overshooting ease (0.6 s) and
// closes by scaling it to 0 (0.3 s), both on real time; its object stays active either way, and
// an optional background object is shown while it is open. A `NotificationPanel` adds an ok and
// a close button that raise their events and then close the panel. A hidable element slides its
// moving element between the local positions of two markers (siblings of the element) on scaled
// time, and switches the element off once it has slid out.
//
//   panel->Open();
//   notice->onOkButtonClick.add(this, &Shop::confirm);
//   hidable->Hide();        // slides to hidePosition, then the button's object goes inactive

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Elements.h"
#include "platform/ui/RectTransform.h"

namespace RoruzaVIRovudarodizor::UI::HidableUI {

// A panel that scales open and closed.
class UIPanel : public velmora::Component {
public:
    velmora::Ease openEase = velmora::Ease::OutBack;
    velmora::Ease closeEase = velmora::Ease::InSine;
    velmora::Ref<velmora::Text> errorText;      // the panel's log or error line
    velmora::Ref<velmora::GameObject> bgImage;  // optional, shown while open

    // Scales to 1 over 0.6 real seconds from wherever it stands.
    virtual void Open();
    // Scales to 0 over 0.3 real seconds from wherever it stands.
    virtual void Close();
    // Empties the log line.
    virtual void Clear();
    void SetLogText(const std::string& text);

    static void describe(velmora::Fields<UIPanel>& f);

protected:
    template <class T>
    static void describeBase(velmora::Fields<T>& f) {
        f("openEase", &UIPanel::openEase)("closeEase", &UIPanel::closeEase)("errorText", &UIPanel::errorText)(
            "bgImage", &UIPanel::bgImage);
    }

    velmora::Tween _openCloseTween;   // the open or close running

private:
    void scaleTo(float target, float duration, velmora::Ease ease);
};

// A panel with ok and close buttons; each raises its event, then closes the panel.
class NotificationPanel : public UIPanel {
public:
    velmora::Ref<velmora::Button> okButton;      // optional
    velmora::Ref<velmora::Button> closeButton;   // optional
    velmora::Event<> onOkButtonClick;
    velmora::Event<> onCloseButtonClick;

    void OnOkButtonClick();
    void OnCloseButtonClick();

    void start() override;
    static void describe(velmora::Fields<NotificationPanel>& f);
};

// Slides `movingObject` between the shown and hidden markers. T is the moving component type.
template <class T>
class HidableUIElement : public velmora::Component {
public:
    velmora::Ref<T> movingObject;                 // its object is switched on and off
    velmora::Ref<velmora::Transform> showPosition;  // local position when shown
    velmora::Ref<velmora::Transform> hidePosition;  // local position when hidden
    float duration = 0.5f;                        // seconds of each slide
    velmora::Ease ease = velmora::Ease::Linear;
    velmora::Tween showHideTween;                 // the slide running

    velmora::Ref<T> MovingObject() const { return movingObject; }

    // Activates the element and slides it to the shown position; a running slide stops where
    // it is first, so a hide that was under way never switches the element off.
    void Show() {
        showHideTween.kill();
        if (!ready(showPosition, "showPosition")) return;
        movingObject->gameObject().setActive(true);
        showHideTween = slideTo(*showPosition);
    }
    // Slides the element to the hidden position, then switches its object off.
    void Hide() {
        showHideTween.kill();
        if (!ready(hidePosition, "hidePosition")) return;
        velmora::Ref<velmora::GameObject> moving(&movingObject->gameObject());
        showHideTween = slideTo(*hidePosition).onComplete([moving] {
            if (moving) moving->setActive(false);
        });
    }

protected:
    template <class D>
    static void describeBase(velmora::Fields<D>& f) {
        f("movingObject", &HidableUIElement::movingObject)("showPosition", &HidableUIElement::showPosition)(
            "hidePosition", &HidableUIElement::hidePosition)("duration", &HidableUIElement::duration)(
            "ease", &HidableUIElement::ease);
    }

private:
    bool ready(const velmora::Ref<velmora::Transform>& marker, const char* markerName) const {
        const char* missing = !movingObject ? "movingObject" : !marker ? markerName : nullptr;
        if (!missing) return true;
        velmora::Debug::logWarning(gameObject().runtime(), "Hidable element on '" + gameObject().name() + "' has no " +
                                                               missing + "; it does not slide");
        return false;
    }
    velmora::Tween slideTo(const velmora::Transform& marker) {
        velmora::Ref<velmora::Transform> moving(&movingObject->transform());
        return velmora::tween::moveLocal(gameObject().runtime(), moving, marker.localPosition(), duration)
            .setEase(ease);
    }
};

// A sliding button.
class HidableButton : public HidableUIElement<velmora::Button> {
public:
    velmora::Ref<velmora::Button> Button() const { return movingObject; }
    static void describe(velmora::Fields<HidableButton>& f) { describeBase(f); }
};

// A sliding rectangle.
class HidableRectTransform : public HidableUIElement<velmora::RectTransform> {
public:
    static void describe(velmora::Fields<HidableRectTransform>& f) { describeBase(f); }
};

}  // namespace RoruzaVIRovudarodizor::UI::HidableUI
