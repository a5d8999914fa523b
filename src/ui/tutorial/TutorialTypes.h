#pragma once
// Registers the tutorial overlays under the names scene files use ("Tutorial",
// "TapToPlayTutorial", "PulseTutorial", "HoldToAvoidTutorial").
//
//   registerTutorialTypes(runtime.registry());

namespace velmora {
class TypeRegistry;
}

void registerTutorialTypes(velmora::TypeRegistry& registry);
