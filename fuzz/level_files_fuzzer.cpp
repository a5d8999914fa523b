// A scene, a prefab it may place (as "Fuzz") and the level settings, all from one input: loading
// them and playing a few frames must end in a loaded scene or a load error, never a crash, a
// hang or undefined behaviour.

#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "framework/core/SceneLoaderSettings.h"

namespace {
constexpr int FRAMES = 3;
constexpr const char* SETTINGS_PATH = "SceneLoader/SceneLoaderSettings";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = fuzz::splitInput(data, size, 3);
    velmora::Runtime rt;
    fuzz::prepareRuntime(rt);
    rt.assets().addSceneText("Fuzz", parts[0]);
    rt.assets().addPrefabText("Fuzz", parts[1]);
    rt.assets().addResourceText(SETTINGS_PATH, parts[2]);

    std::string error;
    auto settings = rt.assets().loadSettings<RoruzaVIRovudarodizor::Core::SceneLoaderSettings>(SETTINGS_PATH, &error);
    if (!settings && error.empty()) fuzz::fault("a settings asset that did not load gave no reason");
    rt.loadScene("Fuzz");
    for (int i = 0; i < FRAMES; ++i) rt.tick(1.0f / 60.0f);
    if (!rt.assets().instantiatePrefab("Fuzz") && rt.assets().lastError().empty())
        fuzz::fault("a prefab that did not load gave no reason");
    rt.tick(1.0f / 60.0f);
    return 0;
}
