/*
 * Makes two gates an either-or choice. start subscribes stopGates to both gates and sets their
 * amounts and sides; the first touch of either then switches both off and shrinks the pair away.
 */
#include "track/GatesPair.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"
#include "track/LengthGates.h"
#include "track/WidthGates.h"

using namespace velmora;

namespace {

void moveText(Gate& gate, const Ref<Transform>& anchor) {
    if (auto text = gate.getText(); text && anchor) text->transform().setPosition(anchor->position());
}

// With colliders off and listeners cleared, the other gate can no longer be entered and the shrink
// is not started a second time.
void switchOff(Gate& gate) {
    for (auto& collider : gate.gameObject().getComponents<Collider>()) collider->setEnabled(false);
    gate.onTouch().clear();
}

}  // namespace

template <class TGate>
void GatesPair<TGate>::start() {
    // Returns before subscribing, so a lone gate of an incomplete pair keeps its own amount and
    // does not trigger stopGates.
    if (!_gatesGood || !_gatesBad) {
        Debug::logWarning(gameObject().runtime(),
                          gameObject().name() + ": a gate pair needs both its good and its bad gate");
        return;
    }
    _gatesGood->onTouch().add(this, &GatesPair::stopGates);
    _gatesBad->onTouch().add(this, &GatesPair::stopGates);
    setGates();
}

template <class TGate>
void GatesPair<TGate>::setGates() {
    if (!_gatesGood || !_gatesBad) return;
    // The loss is negated here: an amountToLose() of 5 reaches the gate as -5 and shows as a red
    // "-5".
    _gatesBad->setAmount(-amountToLose());
    _gatesGood->setAmount(amountToGet());
    if (_isBadLeft) {
        moveText(*_gatesBad, _leftText);
        _gatesBad->transform().setLocalEulerAngles({0, 0, 0});
        _gatesGood->transform().setLocalEulerAngles({0, 0, 0});
        moveText(*_gatesGood, _rightText);
    } else {
        moveText(*_gatesGood, _leftText);
        _gatesBad->transform().setLocalEulerAngles({180, 0, 0});
        _gatesGood->transform().setLocalEulerAngles({180, 0, 0});
        moveText(*_gatesBad, _rightText);
    }
}

template <class TGate>
void GatesPair<TGate>::stopGates() {
    if (_gatesGood) switchOff(*_gatesGood);
    if (_gatesBad) switchOff(*_gatesBad);
    // The callback holds a reference and checks it, since the object may be gone before the
    // one-second shrink ends.
    Ref<GameObject> root(&gameObject());
    tween::scale(gameObject().runtime(), transform(), Vector3{0, 0, 0}, 1.0f).onComplete([root] {
        if (root) root->setActive(false);
    });
}

// Goes by role, not by the sign of the amount as a lone gate does.
template <class TGate>
void GatesPair<TGate>::lureGates(const GatesPair& pair, std::vector<Lure>& out) {
    if (pair._gatesGood) out.push_back({pair._gatesGood.get(), Pull::Seek});
    if (pair._gatesBad) out.push_back({pair._gatesBad.get(), Pull::Avoid});
}

// The template bodies are in this source file, so a further gate family needs its own line here to
// link.
template class GatesPair<LengthGates>;
template class GatesPair<WidthGates>;
