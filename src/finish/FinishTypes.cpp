/*
 * Binds the five finish component classes to the type names scene files use. Each string has to
 * match the scene data, so it must stay as it is when a class is renamed.
 */
#include "finish/FinishTypes.h"

#include "finish/FinishCameraController.h"
#include "finish/FinishController.h"
#include "finish/FinishHand.h"
#include "finish/FinishStarter.h"
#include "finish/FinishStopper.h"
#include "platform/core/TypeRegistry.h"

void registerFinishTypes(velmora::TypeRegistry& registry) {
    using namespace velmora::Scripts::Finish;
    registry.addComponent<FinishStarter>("FinishStarter");
    registry.addComponent<FinishStopper>("FinishStopper");
    registry.addComponent<FinishHand>("FinishHand");
    registry.addComponent<FinishController>("FinishController");
    registry.addComponent<FinishCameraController>("FinishCameraController");
}
