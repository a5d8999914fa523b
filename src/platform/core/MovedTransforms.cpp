#include "platform/core/MovedTransforms.h"

#include "platform/core/Transform.h"

namespace velmora {

MovedTransforms::~MovedTransforms() {
    // Transforms that outlive the list must not write into it.
    for (Transform* t : _list)
        if (t) t->_movedSlot = -1;
}

void MovedTransforms::add(Transform& t) {
    t._movedSlot = static_cast<int>(_list.size());
    _list.push_back(&t);
}

void MovedTransforms::clear() {
    for (Transform* t : _list)
        if (t) t->_movedSlot = -1;
    _list.clear();
    _reparented = false;
}

}  // namespace velmora
