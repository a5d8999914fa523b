/*
 * Runs each platform area's own registration function on the same registry. A new component is
 * added in its area's function; a new area needs its include and its call here to be registered at
 * all.
 */
#include "platform/PlatformTypes.h"

#include "platform/camera/CameraSystem.h"
#include "platform/paint/Paint.h"
#include "platform/path/PathCreator.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderTypes.h"
#include "platform/services/Joystick.h"
#include "platform/springbone/SpringBone.h"
#include "platform/ui/UiService.h"

namespace velmora {

void registerPlatformTypes(TypeRegistry& registry) {
    registerRenderTypes(registry);
    registerCameraTypes(registry);
    registerUiTypes(registry);
    registerJoystickTypes(registry);
    registerPhysicsTypes(registry);
    registerPathTypes(registry);
    registerSpringBoneTypes(registry);
    registerPaintTypes(registry);
}

}  // namespace velmora
