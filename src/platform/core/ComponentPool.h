#pragma once
// Memory for components, in slabs by size: components of one type sit side by side, so the frame
// loop walks them through a few pages instead of one scattered heap block each.
//
// Component's own operator new and delete come here; nothing else calls it. Freed slots are reused
// by the next component of the same size class and are never handed back to the system. Under
// AddressSanitizer every component gets its own heap block, so use after free stays visible.
//
//   void* p = ComponentPool::allocate(sizeof(Coin));
//   ComponentPool::release(p, sizeof(Coin));

#include <cstddef>

namespace velmora {

class ComponentPool {
public:
    static void* allocate(std::size_t size);
    static void release(void* p, std::size_t size) noexcept;
};

}  // namespace velmora
