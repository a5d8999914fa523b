#pragma once
// One dirt patch riding on the braid, with a collider of its own so it enters taps and
// waterfalls. Hidden at first; a tap shows it, a waterfall hides it, other transitions do
// nothing. It does not hide its mesh at start, so the scene keeps the renderer disabled.
//
//   patch->setActive();      // shown (renderer enabled)
//   patch->setNotActive();   // hidden again

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/render/Renderers.h"

class DirtPart final : public velmora::Component {
public:
    void setActive();
    void setNotActive();
    bool isShown() const { return _active; }

    void start() override;
    static void describe(velmora::Fields<DirtPart>& f);

private:
    velmora::Ref<velmora::MeshRenderer> _mesh;
    bool _active = false;
};
