#pragma once
// The trigger across the track where the run ends: the character's controller calls startFinish
// with the braid's end when its body enters, and the finish controller takes over from there.
//
//   if (auto starter = other.gameObject().getComponent<FinishStarter>())
//       starter->startFinish(_endOfBraid);

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"

namespace velmora::Scripts::Finish {
class FinishController;
}

class FinishStarter : public velmora::Component {
public:
    // Starts the finish sequence on the controller with the braid end `target`.
    void startFinish(velmora::Ref<velmora::Transform> target);

    static void describe(velmora::Fields<FinishStarter>& f);

private:
    velmora::Ref<velmora::Scripts::Finish::FinishController> _finishController;
};
