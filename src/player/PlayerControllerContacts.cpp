// The second half of PlayerController: what the body touches, the finish score and the run's end.

#include <cmath>

#include "finish/FinishHand.h"
#include "finish/FinishStarter.h"
#include "finish/FinishStopper.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"
#include "player/PlayerController.h"
#include "run/VelmoraGameManager.h"
#include "track/Tube.h"

using namespace velmora;

namespace {
constexpr float TURN_TIME = 1.5f;
constexpr float TUBE_POSE_TIME = 0.1f;
constexpr float WIN_PAUSE = 2;
// Both the number of shares and the cap on the counter, which keeps the index into the shares in
// range.
constexpr int HAND_COUNT = 10;
}  // namespace

void PlayerController::onTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    gameObject().runtime().log().info("Player enter trigger: " + o.name());
    // First match only: a tube that is also a stopper is just a tube.
    enterTube(o) || enterFinishStarter(o) || enterFinishStopper(o) || enterFinishHand(o);
}

// Hands the character over to the tube: its own movement stops so that only the tube carries it,
// and TubeComplete() starts it again.
bool PlayerController::enterTube(GameObject& other) {
    Ref<Tube> tube = other.getComponent<Tube>();
    if (!tube) return false;
    if (_playerMovement) {
        _playerMovement->setReadyForTube();
        _playerMovement->stop();
    }
    if (_cameraController) _cameraController->setSecondCamera();
    tube->moveObjectAlongTubePath(transform());
    // TubeComplete() removes this subscription, so entering the same tube again does not leave two
    // behind.
    tube->onTubeMoveComplete.add(this, &PlayerController::TubeComplete);
    return true;
}

// Stops the run, turns the character to yaw 180 over 1.5 s and gives the finish the braid's tip to
// work with.
bool PlayerController::enterFinishStarter(GameObject& other) {
    Ref<FinishStarter> starter = other.getComponent<FinishStarter>();
    if (!starter) return false;
    if (_cameraController) _cameraController->setSecondCamera();
    if (_playerMovement) _playerMovement->stop();
    tween::rotate(gameObject().runtime(), transform(), Quaternion::euler(0, 180, 0), TURN_TIME);
    starter->startFinish(_endOfBraid);
    return true;
}

bool PlayerController::enterFinishStopper(GameObject& other) {
    if (!other.getComponent<FinishStopper>()) return false;
    if (_playerMovement) _playerMovement->stop();
    win();
    return true;
}

// The first hand fixes the score and its ten shares; each hand then takes the share at its place
// in the order of contact.
bool PlayerController::enterFinishHand(GameObject& other) {
    Ref<FinishHand> hand = other.getComponent<FinishHand>();
    if (!hand) return false;
    // A row has at most ten hands in the character's way; later ones get no number.
    if (_finishCounter >= HAND_COUNT) return true;
    // Must happen once per finish: speedUp() doubles the speed on each call, and a new score could
    // draw another random number.
    if (_finishCounter == 0) {
        if (_playerMovement) _playerMovement->speedUp();
        if (_cameraController) _cameraController->setPreFinishCamera();
        _score = getFinishScore();
        _numbers = getNumbers(_score, HAND_COUNT);
    }
    hand->init(_numbers[static_cast<size_t>(_finishCounter)]);
    ++_finishCounter;
    return true;
}

// Undoes the tube entry: running cameras, inner body back up to local y 1, subscription removed,
// then gravity and motion restored.
void PlayerController::TubeComplete(Tube* tube) {
    if (_cameraController) _cameraController->startCameras();
    if (_playerMovement && _playerMovement->insidePlayer())
        tween::moveLocalY(gameObject().runtime(), _playerMovement->insidePlayer(), 1, TUBE_POSE_TIME);
    if (tube) tube->onTubeMoveComplete.remove(this, &PlayerController::TubeComplete);
    startMove();
}

float PlayerController::getFinalScore() const {
    return getColoredPercentage() + getStraightnessPercentage() - getDirtyPercentage();
}

// Half the final score with the fraction dropped, so 141 gives 70. A half that truncates to 0
// draws a random number instead, so repeated calls may differ; the first hand's result is kept in
// _score.
int PlayerController::getFinishScore() const {
    float v = getFinalScore() * 0.5f;
    int n = static_cast<int>(std::trunc(v));
    RandomSource& random = gameObject().runtime().random();
    if (n == 0) return random.range(8, 20);
    if (n < 0) return random.range(20, 40);
    return n;
}

// Splits a sum into whole shares that differ by at most one, larger ones first. For 57 over 10, q
// is 5 and r is 7, giving seven shares of 6 and three of 5. A divider below 1 returns an empty
// list before the division.
std::vector<int> PlayerController::getNumbers(int sum, int devider) {
    if (devider < 1) return {};
    int q = sum / devider;
    std::vector<int> numbers(static_cast<size_t>(devider), q);
    int r = sum - devider * q;
    for (int i = 0; i < r; ++i) numbers[static_cast<size_t>(i)] += 1;
    return numbers;
}

void PlayerController::win() {
    if (_playerMovement) {
        _playerMovement->stop();
        // Must follow stop(), which sets gravity z to 0 and would wipe the finish value.
        _playerMovement->setOnFinishZ();
    }
    if (auto manager = VelmoraGameManager::Instance()) manager->turnFinishTutorialOff();
    startRoutine(winWithPauseRoutine());
}

Routine PlayerController::winWithPauseRoutine() {
    co_await wait(WIN_PAUSE);
    // Looked up after the pause, so a manager that went away meanwhile is not used.
    if (auto manager = VelmoraGameManager::Instance()) manager->win();
}

// Unlike win(), reports to the manager at once, without a pause.
void PlayerController::lose() {
    if (_playerMovement) _playerMovement->stop();
    if (auto manager = VelmoraGameManager::Instance()) manager->lose();
}

void PlayerController::setOnFinish() {
    if (auto manager = VelmoraGameManager::Instance()) manager->turnFinishTutorialOn();
    if (_cameraController) _cameraController->setFinishCamera();
    if (_playerMovement) _playerMovement->setOnFinish();
}
