/*
 * Forwards the braid end to the finish controller's routine. Without a controller it logs a
 * warning naming the object and returns, so a missing reference does not stop the game.
 */
#include "finish/FinishStarter.h"

#include "finish/FinishController.h"
#include "platform/core/Log.h"

using namespace velmora;

void FinishStarter::describe(Fields<FinishStarter>& f) {
    f.required("_finishController", &FinishStarter::_finishController);
}

void FinishStarter::startFinish(Ref<Transform> target) {
    if (!_finishController) {
        Debug::logWarning(gameObject().runtime(), "FinishStarter on \"" + gameObject().name() +
                                                      "\" has no finish controller; the finish does not start");
        return;
    }
    _finishController->startFinishRoutine(std::move(target));
}
