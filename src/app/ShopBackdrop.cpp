#include "app/ShopBackdrop.h"

#include <algorithm>
#include <vector>

#include "finish/FinishHand.h"
#include "platform/core/Runtime.h"

namespace velmora::app {

void clearShopBackdrop(Runtime& rt, FrameScene& frame) {
    // The reader copies each object's position, so what a hand drew sits exactly where its parts do.
    std::vector<Vector3> parts;
    for (auto& hand : rt.findObjectsOfType<FinishHand>())
        hand->gameObject().visit(false, [&](const GameObject& o) {
            parts.push_back(o.transform().position());
            return true;
        });
    if (parts.empty()) return;
    auto onHand = [&](Vector3 p) { return std::find(parts.begin(), parts.end(), p) != parts.end(); };
    std::erase_if(frame.primitives, [&](const WorldPrimitive& p) { return onHand(p.pose.position); });
    std::erase_if(frame.labels, [&](const WorldLabel& l) { return onHand(l.position); });
}

}  // namespace velmora::app
