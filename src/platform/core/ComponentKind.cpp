/*
 * Numbers lookup types from 0 upward, one per call.
 */
#include "platform/core/ComponentKind.h"

namespace velmora {

size_t newLookupSlot() {
    static size_t next = 0;
    return next++;
}

}  // namespace velmora
