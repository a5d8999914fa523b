#pragma once
// Weak references between scene objects and components.
//
// Every object carries a small control block. A Ref points at the block, not at the object, so
// once the object is destroyed (or the whole runtime is reset) the block's target is cleared and
// every Ref to it reads as none. One thread only, so the count is a plain integer.
//
//   Ref<Transform> target = other->transform();
//   if (target) target->setPosition({0, 1, 0});   // skipped once `other` is destroyed

#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace velmora {

class Object;

struct ControlBlock {
    Object* target = nullptr;
    uint32_t refs = 0;
    static ControlBlock* make(Object* target) { return new ControlBlock{target, 1}; }
    void retain() { ++refs; }
    void release() {
        if (--refs == 0) delete this;
    }
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Any object derived from Object can be referenced.
    Ref(T* object);
    Ref(T& object) : Ref(&object) {}
    Ref(const Ref& o) : _cb(o._cb) {
        if (_cb) _cb->retain();
    }
    Ref(Ref&& o) noexcept : _cb(std::exchange(o._cb, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : _cb(o.controlBlock()) {
        if (_cb) _cb->retain();
    }
    ~Ref() {
        if (_cb) _cb->release();
    }
    Ref& operator=(Ref o) noexcept {
        std::swap(_cb, o._cb);
        return *this;
    }

    T* get() const;
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }
    void reset() {
        if (_cb) _cb->release();
        _cb = nullptr;
    }
    // Same target (two nones are equal).
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return get() == o.get();
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    ControlBlock* controlBlock() const { return _cb; }

private:
    T* checked() const {
        T* p = get();
        if (!p) throw std::logic_error("a reference that is none was used");
        return p;
    }
    ControlBlock* _cb = nullptr;
};

// Ref<Base> to Ref<Derived> when the target really is a Derived, else none.
template <class T, class U>
Ref<T> refCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace velmora
