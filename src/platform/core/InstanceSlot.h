#pragma once
// The registered-instance slots behind the few static accessors a game keeps (its manager, its
// menus, its camera switcher). Each runtime holds its own slots, and a static accessor reads those
// of the runtime being ticked, so two runtimes in one process never see each other's instances.
//
//   InstanceSlot<MenuController>::of(gameObject().runtime()) = Ref<MenuController>(this);
//   Ref<MenuController> menus = InstanceSlot<MenuController>::ticked();

#include "platform/core/Ref.h"
#include "platform/core/Runtime.h"

namespace velmora {

template <class T>
class InstanceSlot {
public:
    // The slot that `runtime` holds.
    static Ref<T>& of(Runtime& runtime) { return runtime.service<Holder>().instance; }
    // The slot of the runtime being ticked (outside a tick, the one made last); none without one.
    static Ref<T> ticked() { return Runtime::hasCurrent() ? of(Runtime::current()) : Ref<T>(); }

private:
    struct Holder : Service {
        Ref<T> instance;
    };
};

// A service of the runtime being ticked, for a static accessor that has no object to ask.
template <class T>
T& tickedService() {
    return Runtime::current().service<T>();
}

}  // namespace velmora
