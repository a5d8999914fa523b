#include "track/Gate.h"

#include <charconv>

#include "platform/core/Transform.h"
#include "platform/services/Haptics.h"

using namespace velmora;

std::string Gate::formatAmount(float amount) {
    // A zero that came from negating a loss of 0 still reads "+0".
    if (amount == 0) amount = 0;
    char buffer[32];
    // to_chars ignores the machine's locale, so the separator is always '.'.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::general, 7);
    std::string number(buffer, result.ptr);
    return amount >= 0 ? "+" + number : number;
}

Color Gate::amountColor(float amount) { return amount >= 0 ? GAIN_COLOR : LOSS_COLOR; }

void Gate::setAmount(float amount) {
    _amount = amount;
    if (!_text) return;
    _text->text = formatAmount(amount);
    _text->color = amountColor(amount);
}

void Gate::touch() {
    if (_amount > 0) Haptics::success(gameObject().runtime());
    else Haptics::failure(gameObject().runtime());
    if (_particle) {
        // Left behind in the world so the burst does not shrink away with the gate.
        _particle->transform().setParent(nullptr, true);
        _particle->gameObject().setActive(true);
    }
    if (!_onTouch.empty()) _onTouch.invoke();
}
