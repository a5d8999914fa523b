#include "platform/core/ComponentPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_PLAIN_HEAP 1
#endif
#endif

namespace velmora {

namespace {

constexpr std::size_t GRAIN = 16;                // slot sizes step by this (and keep its alignment)
constexpr std::size_t LARGEST = 512;             // bigger components go to the heap
constexpr std::size_t SLAB_BYTES = 64 * 1024;

struct FreeSlot {
    FreeSlot* next;
};

struct SizeClass {
    FreeSlot* free = nullptr;
    char* cursor = nullptr;   // the unused rest of the newest slab
    char* end = nullptr;
};

// Trivially destructible on purpose: components freed during exit still find their class.
struct Slabs {
    SizeClass classes[LARGEST / GRAIN];
};

Slabs& slabs() {
    static Slabs s;
    return s;
}

bool pooled(std::size_t size) {
#ifdef VELMORA_PLAIN_HEAP
    (void)size;
    return false;
#else
    return size > 0 && size <= LARGEST;
#endif
}

}  // namespace

void* ComponentPool::allocate(std::size_t size) {
    if (!pooled(size)) return ::operator new(size);
    SizeClass& c = slabs().classes[(size - 1) / GRAIN];
    if (FreeSlot* slot = c.free) {
        c.free = slot->next;
        return slot;
    }
    const std::size_t slotBytes = ((size + GRAIN - 1) / GRAIN) * GRAIN;
    if (!c.cursor || c.cursor + slotBytes > c.end) {
        // Slabs live as long as the process: their slots are recycled, never returned.
        c.cursor = static_cast<char*>(::operator new(SLAB_BYTES));
        c.end = c.cursor + SLAB_BYTES;
    }
    void* p = c.cursor;
    c.cursor += slotBytes;
    return p;
}

void ComponentPool::release(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!pooled(size)) {
        ::operator delete(p);
        return;
    }
    SizeClass& c = slabs().classes[(size - 1) / GRAIN];
    c.free = new (p) FreeSlot{c.free};
}

}  // namespace velmora
