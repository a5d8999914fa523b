#pragma once
// Base of everything a Ref can point at: scene objects and components.

#include <cstdint>
#include <string>

#include "platform/core/Ref.h"

namespace velmora {

class Object {
public:
    Object() : _block(reinterpret_cast<uintptr_t>(ControlBlock::make(this))) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        ControlBlock* cb = controlBlock();
        cb->target = nullptr;
        cb->release();
    }

    // False from the moment destroy() reached this object. Kept in the lowest bit of the block's
    // address (an allocation never uses it): a walk over many objects reads each object alone,
    // not its control block too, and no object grows for it.
    bool alive() const { return (_block & DEAD) == 0; }
    ControlBlock* controlBlock() const { return reinterpret_cast<ControlBlock*>(_block & ~DEAD); }

protected:
    // Called once by the runtime when the object is destroyed: every Ref reads none from now on.
    void markDead() {
        controlBlock()->target = nullptr;
        _block |= DEAD;
    }
    friend class Runtime;
    friend class GameObject;

private:
    static constexpr uintptr_t DEAD = 1;
    uintptr_t _block;
};

template <class T>
Ref<T>::Ref(T* object) {
    if (object) {
        _cb = static_cast<const Object*>(object)->controlBlock();
        _cb->retain();
    }
}

template <class T>
T* Ref<T>::get() const {
    if (!_cb || !_cb->target) return nullptr;
    return static_cast<T*>(_cb->target);
}

}  // namespace velmora
