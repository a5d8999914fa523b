#pragma once
// What the collector and loser volumes share: the chain whose collider-group list they change,
// the working list, and the groups a colour tool carries.
//
//   if (beginWith(other)) { for (auto& g : groupsOfTool(other.gameObject())) _list.push_back(g); apply(); }

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/springbone/SpringBone.h"

class ToolColliders : public velmora::Component {
public:
    const std::vector<velmora::Ref<velmora::SpringBoneColliderGroup>>& list() const { return _list; }

    // The groups on a tool's object and its active descendants, in hierarchy order.
    static std::vector<velmora::Ref<velmora::SpringBoneColliderGroup>> groupsOfTool(velmora::GameObject& object);

    template <class T>
    static void describe(velmora::Fields<T>& f) {
        f.required("_bone", &ToolColliders::_bone)("_list", &ToolColliders::_list);
    }

protected:
    ToolColliders() = default;
    // For a collider whose object carries a Tool: `_list` becomes a copy of the chain's current
    // list and true is returned. False (nothing to do) for anything else or without a chain.
    bool beginWith(velmora::Collider& other);
    // The chain's list replaced by `_list`.
    void apply();

    velmora::Ref<velmora::SpringBone> _bone;
    std::vector<velmora::Ref<velmora::SpringBoneColliderGroup>> _list;
};
