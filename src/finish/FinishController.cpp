/*
 * Plays the end of a level as a chain of routines, from the braid's rise to the open shop.
 * startFinishRoutine() starts finishRoutine(), which waits and calls checkReward(); that picks a
 * reward by the braid end's height and starts addReward(), which pays it in chunks and hands over
 * to setShopState(). Each stage starts the next, so one that stops early keeps the shop from
 * opening. _braidEnd carries the target over to the payout.
 */
#include "finish/FinishController.h"

#include <optional>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/springbone/SpringBone.h"
#include "run/VelmoraGameManager.h"
#include "shop/ShopUIController.h"

using namespace velmora;

namespace velmora::Scripts::Finish {

namespace {
// Pulls the braid straight up; its gravity power stays as the scene set it.
constexpr Vector3 RISE_GRAVITY{0, 100, 0};
// The reward is read after both rise waits, 2.0 in all; the camera starts to follow the braid end
// halfway.
constexpr float RISE_FIRST = 1.0f;
constexpr float RISE_SECOND = 1.0f;
constexpr float WIN_MENU_TIME = 1.0f;
constexpr float CURTAIN_BEFORE_CUT = 0.3f;
constexpr float CURTAIN_AFTER_CUT = 0.5f;
}  // namespace

void FinishController::describe(Fields<FinishController>& f) {
    f.required("_finishParts", &FinishController::_finishParts)("_rewards", &FinishController::_rewards)
        .required("_cameraController", &FinishController::_cameraController)
        .required("_shopCanvas", &FinishController::_shopCanvas)
        .required("_shop", &FinishController::_shop)("_braidEnd", &FinishController::_braidEnd);
    // The marks have to rise strictly because rewardIndex() takes the last one passed, not the
    // highest.
    f.check([](const FinishController& finish, std::vector<SetupProblem>& out) {
        const auto& marks = finish._finishParts;
        // An empty list is reported even without marks, since index 0 is still looked up then.
        if (finish._rewards.empty() || finish._rewards.size() < marks.size())
            out.push_back({"_rewards", std::to_string(finish._rewards.size()) + " rewards for " +
                                           std::to_string(marks.size()) +
                                           " height marks: every mark the braid can reach needs one"});
        std::optional<float> below;
        for (size_t i = 0; i < marks.size(); ++i) {
            if (!marks[i]) continue;
            const float y = marks[i]->position().y;
            // Equal heights count as a problem too: marks at 1, 3 and 3 report the third. An empty
            // slot is skipped, and the next mark is compared with the last one present.
            if (below && !(y > *below))
                out.push_back({"_finishParts", "mark " + std::to_string(i) + " ('" + marks[i]->gameObject().name() +
                                                   "') stands at height " + std::to_string(y) +
                                                   ", not above the mark before it (" + std::to_string(*below) + ")"});
            below = y;
        }
    });
}

// Below 10 the chunks are single coins, so 7 gives 7 chunks of 1 and 0 gives none. From 10 up the
// size is a tenth, rounded down: 250 gives 10 chunks of 25, while 19 gives 19 of 1. The size is at
// least 1, so the division below is never by zero.
RewardChunks FinishController::splitReward(int value) {
    RewardChunks split;
    split.chunkSize = value < 10 ? 1 : value / 10;
    split.chunks = value / split.chunkSize;
    return split;
}

void FinishController::startFinishRoutine(Ref<Transform> target) {
    if (_cameraController) _cameraController->setFinishCamera();
    if (auto braid = gameObject().runtime().findObjectOfType<SpringBone>()) braid->gravityDir = RISE_GRAVITY;
    else
        Debug::logWarning(gameObject().runtime(), "FinishController on \"" + gameObject().name() +
                                                      "\" found no spring bones; the braid does not rise");
    startRoutine(finishRoutine(target));
    // Read by addReward() only after the rise waits, so it replaces the scene's value in time.
    _braidEnd = target;
}

Routine FinishController::finishRoutine(Ref<Transform> target) {
    co_await wait(RISE_FIRST);
    if (_cameraController) _cameraController->setBraidEnd(target);
    co_await wait(RISE_SECOND);
    checkReward(target);
}

// With marks at 2, 5 and 9, a height of 6 gives 1, and exactly 5 gives 0 because a mark must be
// exceeded. Below the first mark the result is also 0, so the lowest reward is the floor.
int FinishController::rewardIndex(float braidEndY) const {
    int index = 0;
    for (size_t i = 0; i < _finishParts.size(); ++i)
        if (_finishParts[i] && braidEndY > _finishParts[i]->position().y) index = static_cast<int>(i);
    return index;
}

void FinishController::checkReward(Ref<Transform> target) {
    // Without a target the first reward is paid.
    const int index = target ? rewardIndex(target->position().y) : 0;
    int reward = 0;
    if (index < static_cast<int>(_rewards.size())) {
        reward = _rewards[index];
    } else {
        // A short list must not stop the level: the shop still opens.
        if (!_rewards.empty()) reward = _rewards.back();
        Debug::logError(gameObject().runtime(),
                        "FinishController on \"" + gameObject().name() + "\": reward index " + std::to_string(index) +
                            " is past the reward list of size " + std::to_string(_rewards.size()) + "; paying " +
                            (_rewards.empty() ? std::string("nothing") : "the last reward, " + std::to_string(reward)));
    }
    _reachedMark = index;
    _chosenReward = reward;
    startRoutine(addReward(reward));
}

Routine FinishController::addReward(int value) {
    if (auto manager = VelmoraGameManager::Instance()) manager->showWinUI();
    const RewardChunks split = splitReward(value);
    for (int i = 0; i < split.chunks; ++i) {
        // One chunk goes out per frame, so 250 coins take ten frames. The manager is looked up
        // again after each wait, as it may have gone meanwhile.
        co_await nextFrame();
        if (auto manager = VelmoraGameManager::Instance()) manager->HandleCollectCoins(_braidEnd, split.chunkSize);
    }
    // Reached with no chunks as well, so a reward of 0 still leads to the shop.
    startRoutine(setShopState());
}

Routine FinishController::setShopState() {
    co_await wait(WIN_MENU_TIME);
    if (auto manager = VelmoraGameManager::Instance()) {
        manager->hideWinUI();
        manager->showCurtaine();
    }
    // The camera cut falls between the two curtain waits, 0.3 after the curtain is called for and
    // 0.5 before it is told to close.
    co_await wait(CURTAIN_BEFORE_CUT);
    if (_cameraController) {
        _cameraController->setShopCamera();
        // A cut, not a blend: the brain starts from where the real camera now stands.
        Ref<Camera> mainCamera = Camera::main(gameObject().runtime());
        // Without a shop camera the position would come back as zero and throw the main camera to
        // the origin.
        if (mainCamera && _cameraController->shopCamera())
            mainCamera->transform().setPosition(_cameraController->getShopCameraPosition());
    }
    co_await wait(CURTAIN_AFTER_CUT);
    if (auto manager = VelmoraGameManager::Instance()) manager->closeCurtaine();
    if (_shopCanvas) _shopCanvas->setActive(true);
    if (_shop) _shop->setGeneral();
}

}  // namespace velmora::Scripts::Finish
