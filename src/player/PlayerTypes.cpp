/*
 * Binds the character's component classes to the names by which the registry knows them.
 */
#include "player/PlayerTypes.h"

#include "platform/core/TypeRegistry.h"
#include "player/CameraController.h"
#include "player/CurlyHair.h"
#include "player/HairController.h"
#include "player/PlayerController.h"
#include "player/PlayerMovement.h"
#include "player/TEST.h"
#include "player/braid/BraidTypes.h"

// The strings are lookup keys separate from the class names, so renaming a class must leave its
// string alone for existing scenes to load.
void registerPlayerTypes(velmora::TypeRegistry& registry) {
    registry.addComponent<PlayerController>("PlayerController");
    registry.addComponent<PlayerMovement>("PlayerMovement");
    registry.addComponent<TEST>("TEST");
    registry.addComponent<CurlyHair>("CurlyHair");
    registry.addComponent<HairController>("HairController");
    registry.addComponent<CameraController>("CameraController");
    registerBraidTypes(registry);
}
