/*
 * Straightens or curls one strand in one of two ways, chosen by _type. A Blend strand moves the
 * weight of its mesh's shape 0 a step at a time; a RemovableSkinnedMesh strand is simply hidden
 * when straight and shown when curly. getStraightPercentage reads the same state back on a scale
 * of 0 to 100.
 */
#include "player/CurlyHair.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/core/Runtime.h"

using namespace velmora;

namespace {
constexpr int STRAIGHT_SHAPE = 0;

[[noreturn]] void refuseKind(const CurlyHair& hair, CurlyHairType type) {
    throw std::out_of_range("CurlyHair on " + hair.gameObject().name() + ": unknown strand kind " +
                            std::to_string(static_cast<int>(type)));
}
}  // namespace

void CurlyHair::describe(Fields<CurlyHair>& f) {
    f("_type", &CurlyHair::_type).required("_skinnedMesh", &CurlyHair::_skinnedMesh);
}

bool CurlyHair::hasStraightShape() const {
    return _straightShape.has(_skinnedMesh, STRAIGHT_SHAPE, *this, "the strand's straightness stays as it is");
}

void CurlyHair::addBlend(float delta) {
    if (!hasStraightShape()) return;
    float weight = _skinnedMesh->getBlendShapeWeight(STRAIGHT_SHAPE) + delta;
    // Clamped so that repeated steps stop at the ends: 95 plus a delta of 10 gives 100.
    _skinnedMesh->setBlendShapeWeight(STRAIGHT_SHAPE, std::clamp(weight, 0.0f, 100.0f));
}

void CurlyHair::makeStraight() {
    switch (_type) {
        case CurlyHairType::Blend: addBlend(BLEND_STEP); return;
        case CurlyHairType::RemovableSkinnedMesh:
            if (_skinnedMesh) _skinnedMesh->setEnabled(false);
            return;
    }
    // Both known kinds return above, so only a value outside the enumerators gets here.
    refuseKind(*this, _type);
}

void CurlyHair::makeCurly() {
    switch (_type) {
        case CurlyHairType::Blend: addBlend(-BLEND_STEP); return;
        case CurlyHairType::RemovableSkinnedMesh:
            if (_skinnedMesh) _skinnedMesh->setEnabled(true);
            return;
    }
    refuseKind(*this, _type);
}

float CurlyHair::getStraightPercentage() const {
    switch (_type) {
        case CurlyHairType::Blend: return hasStraightShape() ? _skinnedMesh->getBlendShapeWeight(STRAIGHT_SHAPE) : 0;
        // A hidden mesh counts as fully straight, a missing one as 0.
        case CurlyHairType::RemovableSkinnedMesh: return _skinnedMesh && !_skinnedMesh->enabled() ? 100 : 0;
    }
    refuseKind(*this, _type);
}
