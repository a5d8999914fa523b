#pragma once
// What a concrete component type is, answered without a cast per question.
//
// Every type a lookup asks about (`getComponent<Collider>`, `findObjectsOfType<PointerHandler>`)
// gets a number on first use, the same in every runtime. Each concrete component type keeps, by
// that number, whether it is one: the first question per pair runs one dynamic_cast, every later
// one reads a byte. The runtime's per-type lists are filled from the same answers.
//
//   const ComponentKind& kind = ComponentKind::of<Coin>();
//   bool isCollider = kind.is(lookupSlot<Collider>(), coin, &isA<Collider>);

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

class Component;

// Answers "is `c` a T" the slow way, once per concrete type.
using KindTest = bool (*)(Component& c);

template <class T> bool isA(Component& c);

size_t newLookupSlot();

template <class T> size_t lookupSlot() {
    static const size_t slot = newLookupSlot();
    return slot;
}

class ComponentKind {
public:
    // The record of one concrete type; it lives as long as the program, like the type itself.
    template <class T> static const ComponentKind& of() {
        static const ComponentKind kind;
        return kind;
    }

    // Whether a component of this kind, `c`, is of the type numbered `slot` (tested by `test`).
    bool is(size_t slot, Component& c, KindTest test) const {
        if (slot >= _answers.size()) _answers.resize(slot + 1, UNKNOWN);
        uint8_t& a = _answers[slot];
        if (a == UNKNOWN) a = test(c) ? YES : NO;
        return a == YES;
    }

private:
    static constexpr uint8_t UNKNOWN = 0, YES = 1, NO = 2;
    // Filled as questions come: the answers are facts about the type, the same for every runtime.
    mutable std::vector<uint8_t> _answers;
};

}  // namespace velmora
