#pragma once
// Memory for one runtime's components, in slabs by size: components of one type sit side by side,
// so the frame loop walks them through a few pages instead of one scattered heap block each.
//
// Each runtime owns one pool, and its objects make their components in it (GameObject::
// addComponent, the scene loader, copies). Freed slots are reused by the next component of the
// same size class; the slabs go back to the system with the pool, so a runtime leaves nothing
// behind. A component made outside an object (`std::make_unique<T>()`) lives on the heap and its
// owner frees it there. Under AddressSanitizer every component gets its own heap block, so use
// after free stays visible.
//
//   ComponentPtr coin = makeComponent<Coin>(&runtime.componentPool());
//   coin.reset();                      // destroyed, its slot back in the pool

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace velmora {

class Component;

class ComponentPool {
public:
    ComponentPool() = default;
    ~ComponentPool();
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;

    void* allocate(std::size_t size);
    void release(void* p, std::size_t size) noexcept;
    // Blocks handed out and not yet released.
    std::size_t liveCount() const { return _live; }
    // Bytes of slabs taken from the system.
    std::size_t slabBytes() const { return _slabs.size() * SLAB_BYTES; }

    static constexpr std::size_t GRAIN = 16;   // slot sizes step by this (and keep its alignment)
    static constexpr std::size_t LARGEST = 512;   // bigger components go to the heap
    static constexpr std::size_t SLAB_BYTES = 64 * 1024;

private:
    struct FreeSlot {
        FreeSlot* next;
    };
    struct SizeClass {
        FreeSlot* free = nullptr;
        char* cursor = nullptr;   // the unused rest of the newest slab
        char* end = nullptr;
    };
    SizeClass _classes[LARGEST / GRAIN];
    std::vector<void*> _slabs;
    std::size_t _live = 0;
};

// Destroys a component and hands its memory back where it came from: the pool that made it, or
// the heap when it has none.
struct ComponentDeleter {
    ComponentPool* pool = nullptr;
    std::size_t size = 0;   // of the whole object the pool made
    void operator()(Component* component) const noexcept;
};

using ComponentPtr = std::unique_ptr<Component, ComponentDeleter>;

// A `T` built in `pool`'s memory, or on the heap when `pool` is none or `T` needs more alignment
// than a slot keeps.
template <class T, class... A>
ComponentPtr makeComponent(ComponentPool* pool, A&&... args) {
    if (!pool || alignof(T) > ComponentPool::GRAIN) return ComponentPtr(new T(std::forward<A>(args)...));
    void* memory = pool->allocate(sizeof(T));
    try {
        return ComponentPtr(new (memory) T(std::forward<A>(args)...), ComponentDeleter{pool, sizeof(T)});
    } catch (...) {
        pool->release(memory, sizeof(T));
        throw;
    }
}

}  // namespace velmora
