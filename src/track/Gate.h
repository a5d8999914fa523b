#pragma once
// One gate across the track: a signed amount shown as text in the world, a particle burst that
// stays behind when the gate is touched, and a callback list its pair listens to. The length and
// width families (`LengthGates`, `WidthGates`) behave the same and differ only in which braid
// dimension the hair passes the amount to, so both derive from this class. The text is green for
// a gain or nothing ("+0") and red for a loss, whatever colour the scene gave it, so a lone gate
// placed with a negative amount never reads as a gain.
//
//   gate->setAmount(-5);          // text "-5", red
//   gate->touch();                // failure pulse, burst released, _onTouch invoked
//   float amount = gate->_amount;

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"

class Gate : public velmora::Component {
public:
    // Signed change this gate applies; the hair reads it right after `touch()`.
    float _amount = 0;

    void setAmount(float amount);
    void touch();
    float getValue() const { return _amount; }
    velmora::Ref<velmora::TextMesh> getText() const { return _text; }
    velmora::Ref<velmora::ParticleSystem> particle() const { return _particle; }
    velmora::Event<>& onTouch() { return _onTouch; }

    // "+10", "+0", "-5", "+2.5": up to 7 significant digits, no trailing zeros, '.' always.
    static std::string formatAmount(float amount);
    // The text's colour: it agrees with the sign that `formatAmount` writes.
    static velmora::Color amountColor(float amount);

    static constexpr velmora::Color GAIN_COLOR{0.18f, 0.8f, 0.44f};    // #2ecc71
    static constexpr velmora::Color LOSS_COLOR{0.91f, 0.3f, 0.24f};    // #e74c3c

    // A lone gate's text shows the amount set in the scene; a pair sets both again at its start.
    void start() override { setAmount(_amount); }

    template <class T>
    static void describe(velmora::Fields<T>& f) {
        f("_amount", &Gate::_amount).required("_text", &Gate::_text).required("_particle", &Gate::_particle);
        // A lone gate is worth going through when it gains; a pair says which of its gates is.
        f.lure([](const T& gate, std::vector<velmora::Lure>& out) {
            out.push_back({&gate, gate.getValue() > 0 ? velmora::Pull::Seek : velmora::Pull::Avoid});
        });
    }

protected:
    Gate() = default;

private:
    velmora::Ref<velmora::TextMesh> _text;
    velmora::Ref<velmora::ParticleSystem> _particle;
    velmora::Event<> _onTouch;
};
