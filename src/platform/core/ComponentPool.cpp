/*
 * Serves small component blocks from slabs, each size class with its own slabs and free list. A
 * request takes a freed slot first, then the unused rest of the newest slab, then a new slab.
 * Release must get the size given to allocate, because the size alone picks the class or the heap.
 */
#include "platform/core/ComponentPool.h"

#include "platform/core/Component.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_PLAIN_HEAP 1
#endif
#endif

namespace velmora {

namespace {

bool pooled(std::size_t size) {
#ifdef VELMORA_PLAIN_HEAP
    (void)size;
    return false;
#else
    return size > 0 && size <= ComponentPool::LARGEST;
#endif
}

}  // namespace

ComponentPool::~ComponentPool() {
    // Frees memory without running component destructors, so the components must be gone before
    // the pool.
    for (void* slab : _slabs) ::operator delete(slab);
}

void* ComponentPool::allocate(std::size_t size) {
    if (!pooled(size)) {
        void* p = ::operator new(size);
        ++_live;
        return p;
    }
    // Sizes 1 to 16 share class 0, 17 to 32 class 1, and 512 falls in class 31.
    SizeClass& c = _classes[(size - 1) / GRAIN];
    if (FreeSlot* slot = c.free) {
        c.free = slot->next;
        ++_live;
        return slot;
    }
    // Rounds up to whole grains: 40 bytes take 48.
    const std::size_t slotBytes = ((size + GRAIN - 1) / GRAIN) * GRAIN;
    if (!c.cursor || c.cursor + slotBytes > c.end) {
        _slabs.reserve(_slabs.size() + 1);   // so that keeping the new slab cannot throw and lose it
        c.cursor = static_cast<char*>(::operator new(SLAB_BYTES));
        c.end = c.cursor + SLAB_BYTES;
        _slabs.push_back(c.cursor);
    }
    void* p = c.cursor;
    c.cursor += slotBytes;
    ++_live;
    return p;
}

void ComponentPool::release(void* p, std::size_t size) noexcept {
    if (!p) return;
    --_live;
    if (!pooled(size)) {
        ::operator delete(p);
        return;
    }
    SizeClass& c = _classes[(size - 1) / GRAIN];
    // The link is stored in the freed block itself, so the slot freed last is reused first.
    c.free = new (p) FreeSlot{c.free};
}

void ComponentDeleter::operator()(Component* component) const noexcept {
    if (!pool) {
        delete component;
        return;
    }
    // The pool's block starts at the whole object, which need not be where its Component part is.
    void* block = dynamic_cast<void*>(component);
    // Runs after the cast above, which needs a living object.
    component->~Component();
    pool->release(block, size);
}

}  // namespace velmora
