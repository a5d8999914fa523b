#include "game/GameTypes.h"

#include "framework/FrameworkTypes.h"
#include "input/InputTypes.h"
#include "run/RunTypes.h"
#include "ui/feedback/FeedbackTypes.h"
#include "ui/hidable/HidableTypes.h"
#include "ui/menu/MenuTypes.h"
#include "ui/tutorial/TutorialTypes.h"

void registerGameTypes(velmora::TypeRegistry& registry) {
    registerFrameworkTypes(registry);
    registerInputTypes(registry);
    registerMenuTypes(registry);
    registerTutorialTypes(registry);
    registerFeedbackTypes(registry);
    registerHidableTypes(registry);
    registerRunTypes(registry);
}
