/*
 * Holds the braid's length and width as percentages and turns changes to them into scale,
 * blend-shape and camera motion. Gate amounts arrive through the hair controller's events, are
 * clamped and then tweened. Each step of a length tween also shifts the range of width weights and
 * reapplies the current width, so the two states are coupled. The paint counter drives haptic
 * pulses, and the start and stop calls are passed on to movement and cameras. Event subscriptions
 * last from enable to disable.
 */
#include "player/PlayerController.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/services/Haptics.h"
#include "platform/tween/Tween.h"

using namespace velmora;

namespace {
// Shared by the scale tween, the camera move and the width tween, so changes started together take
// equally long.
constexpr float CHANGE_TIME = 1;
// Measured as a fraction of the painted area, not in percent.
constexpr float PAINT_PULSE_STEP = 0.01f;

// Shortest decimal form that reads back as the same float: 10, -5, 2.5.
std::string generalNumber(float value) {
    char text[32];
    // to_chars writes no terminating zero, so the returned end pointer sets the length of the
    // string.
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}
}  // namespace

void PlayerController::describe(Fields<PlayerController>& f) {
    f.required("_hairController", &PlayerController::_hairController)
        .required("_playerMovement", &PlayerController::_playerMovement)
        .required("_cameraController", &PlayerController::_cameraController)
        .required("_changeCounter", &PlayerController::_changeCounter)
        .required("_hairMeshRenderrer", &PlayerController::_hairMeshRenderrer)
        .required("_hairToScale", &PlayerController::_hairToScale)
        .required("_endOfBraid", &PlayerController::_endOfBraid)("_minScale", &PlayerController::_minScale)(
            "_maxScale", &PlayerController::_maxScale)("_cameraSpeed", &PlayerController::_cameraSpeed);
    f.check([](const PlayerController& player, std::vector<SetupProblem>& out) {
        const auto& mesh = player._hairMeshRenderrer;
        // The count is tested first, so the weight is read only when index 1 exists.
        if (mesh && (mesh->blendShapeCount() <= WIDTH_SHAPE || mesh->getBlendShapeWeight(WIDTH_SHAPE) == 0))
            out.push_back({"_hairMeshRenderrer", "the braid's width blend shape (index 1) weighs 0 on '" +
                                                     mesh->gameObject().name() +
                                                     "': width changes would divide by nothing"});
    });
}

// ---- braid state ----

void PlayerController::onEnable() {
    // Done before the mesh check, so events still arrive when no mesh is set.
    subscribeEvents();
    if (!_hairMeshRenderrer) return;
    _maxWidthBlendShape = 0;
    float saved = hasWidthShape() ? _hairMeshRenderrer->getBlendShapeWeight(WIDTH_SHAPE) : 0.0f;
    _minWidthBlendShape = saved;
    _minWidthBlendShapeSaved = saved;
}

void PlayerController::onDisable() { unsubscribeEvents(); }

void PlayerController::subscribeEvents() {
    if (_hairController) {
        _hairController->onLengthResize.add(this, &PlayerController::changeLength);
        _hairController->onWidthResize.add(this, &PlayerController::changeWidth);
    }
    if (_changeCounter) _changeCounter->onCoverageChanged.add(this, &PlayerController::onCoverageChanged);
}

void PlayerController::unsubscribeEvents() {
    if (_changeCounter) _changeCounter->onCoverageChanged.remove(this, &PlayerController::onCoverageChanged);
    if (_hairController) {
        _hairController->onLengthResize.remove(this, &PlayerController::changeLength);
        _hairController->onWidthResize.remove(this, &PlayerController::changeWidth);
    }
}

bool PlayerController::hasWidthShape() {
    return _widthShape.has(_hairMeshRenderrer, WIDTH_SHAPE, *this, "the braid's width stays as it is");
}

// The amount is a difference in percentage points added to the length held: 90 plus 30 is clamped
// to 100.
void PlayerController::changeLength(float amount) {
    gameObject().runtime().log().info("length add " + generalNumber(amount));
    setLength(std::clamp(_persentLength + amount, 0.0f, 100.0f));
}

// Only starts the motion; lengthUpdate() writes the held length as the scale moves. With scales 1
// to 2, 30 percent gives a target of 1 + 0.3 * 1 = 1.3.
void PlayerController::setLength(float persent) {
    if (!_hairToScale) return;
    float s = _minScale + persent / 100 * (_maxScale - _minScale);
    // Read before the tween starts, since the camera move needs the scale the braid is leaving.
    float oldScale = _hairToScale->localScale().x;
    tween::scale(gameObject().runtime(), _hairToScale, Vector3{s, s, s}, CHANGE_TIME)
        .bindTo(Ref<Object>(this))
        .onUpdate([this] { lengthUpdate(); });
    if (_cameraController)
        startRoutine(_cameraController->firstCameraMoveOnScale(oldScale, s, CHANGE_TIME, _cameraSpeed));
}

// Derives everything from the live scale. With scales 1 to 2, a saved weight of 80 and a scale of
// 1.5, t is 0.5, m is 90 and the width range runs from 90 down to 10. Both ends move by the same
// amount, so the span stays at the saved weight.
void PlayerController::lengthUpdate() {
    float t = (_hairToScale->localScale().x - _minScale) / (_maxScale - _minScale);
    float m = lerpUnclamped(_minWidthBlendShapeSaved, 100, clamp01(t));
    _minWidthBlendShape = m;
    _maxWidthBlendShape = m - _minWidthBlendShapeSaved;
    // Must follow the two range updates, which it reads. The percentage is unchanged but its
    // weight has moved, and writing it at once avoids starting a new tween on every step.
    setWidth(_persentWidth, false);
    _persentLength = t * 100;
}

void PlayerController::changeWidth(float amount) {
    gameObject().runtime().log().info("width add " + generalNumber(amount));
    setWidth(std::clamp(_persentWidth + amount, 0.0f, 100.0f), true);
}

// The direct path writes the width at once; the slow path tweens from the width read off the mesh,
// storing the percentage and the weight together at each step.
void PlayerController::setWidth(float persent, bool slow) {
    float v = getBlendShapeWidthPersents();
    if (!slow) {
        _persentWidth = persent;
        setBlendShapeWidth(persent);
        return;
    }
    Runtime& rt = gameObject().runtime();
    tween::to(
        rt, [v] { return v; },
        [this](float value) {
            _persentWidth = value;
            setBlendShapeWidth(_persentWidth);
        },
        persent, CHANGE_TIME, Ref<Object>(this));
}

// Inverse of setBlendShapeWidth(). With a range from 90 to 10, a weight of 50 gives 100 - 40 / 80
// * 100 = 50 percent. Without a usable shape or range it returns the width held.
float PlayerController::getBlendShapeWidthPersents() {
    if (!hasWidthShape()) return _persentWidth;
    float x = _hairMeshRenderrer->getBlendShapeWeight(WIDTH_SHAPE);
    float range = _minWidthBlendShape - _maxWidthBlendShape;
    // A braid whose width weight was 0 when enabled has no range to read a percentage from.
    if (range == 0 || !std::isfinite(range)) {
        // This can be asked for on every tween step, so the warning is given once per component.
        if (!_warnedWidthRange) {
            _warnedWidthRange = true;
            gameObject().runtime().log().warning(
                "PlayerController on " + gameObject().name() +
                ": the braid's width weight was 0 when enabled; its width cannot be read "
                "from the mesh and the width held is used");
        }
        return _persentWidth;
    }
    return 100 - (x - _maxWidthBlendShape) / range * 100;
}

// The percentage is clamped here, so the weight stays between the two ends of the range. At 25
// percent in a range from 90 to 10 the weight is 70.
void PlayerController::setBlendShapeWidth(float persents) {
    if (!hasWidthShape()) return;
    float weight = lerpUnclamped(_minWidthBlendShape, _maxWidthBlendShape, clamp01(persents / 100));
    if (!std::isfinite(weight)) return;
    _hairMeshRenderrer->setBlendShapeWeight(WIDTH_SHAPE, weight);
}

float PlayerController::getColoredPercentage() const { return _changeCounter ? _changeCounter->fraction() * 100 : 0; }

float PlayerController::getStraightnessPercentage() const {
    return _hairController ? _hairController->getStraightPercentage() : 0;
}

float PlayerController::getDirtyPercentage() const {
    return _hairController ? _hairController->getDirtyPercentage() : 0;
}

// The fraction passed in is ignored; onColorUpdate() reads it from the counter again.
void PlayerController::onCoverageChanged(float) { onColorUpdate(); }

void PlayerController::onColorUpdate() {
    if (!_changeCounter) return;
    float r = _changeCounter->fraction();
    if (std::abs(_changeProgress - r) > PAINT_PULSE_STEP) {
        // Moves only when a pulse fires, so small steps add up: three steps of 0.004 reach 0.012
        // and pulse on the third. A falling fraction counts too.
        _changeProgress = r;
        Haptics::success(gameObject().runtime());
    }
}

// The joystick is looked up at each start and handed over before motion begins. A missing one is
// passed on as it is, because the movement checks for it before turning.
void PlayerController::startPlay() {
    _joystick = gameObject().runtime().findObjectOfType<Joystick>();
    if (!_joystick)
        gameObject().runtime().log().warning(
            "PlayerController: no active joystick in the scene; the character runs straight");
    if (_playerMovement) _playerMovement->setJoystick(_joystick);
    startMove();
    if (_cameraController) _cameraController->startCameras();
}

void PlayerController::startMove() {
    if (_playerMovement) _playerMovement->startMove();
}

void PlayerController::stopMove() {
    if (_playerMovement) _playerMovement->stop();
}
