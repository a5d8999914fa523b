#pragma once
// Base of everything a Ref can point at: scene objects and components.

#include <cstdint>
#include <string>

#include "platform/core/Ref.h"

namespace velmora {

class Object {
public:
    Object() : _cb(ControlBlock::make(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        _cb->target = nullptr;
        _cb->release();
    }

    // False from the moment destroy() reached this object.
    bool alive() const { return _cb->target != nullptr; }
    ControlBlock* controlBlock() const { return _cb; }

protected:
    // Called once by the runtime when the object is destroyed: every Ref reads none from now on.
    void markDead() { _cb->target = nullptr; }
    friend class Runtime;
    friend class GameObject;

private:
    ControlBlock* _cb;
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
