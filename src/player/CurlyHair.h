#pragma once
// One strand of the braid. A Blend strand keeps its straightness in blend shape 0 of its mesh and
// moves it in steps of BLEND_STEP within [0, 100]; a RemovableSkinnedMesh strand is its curly
// mesh, shown while curly and hidden once straight. A strand of any other kind refuses every
// operation with std::out_of_range; a mesh without shape 0 warns once and is left alone.
//
//   strand->makeStraight();                 // a comb went through the hair
//   float s = strand->getStraightPercentage();

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/render/Renderers.h"
#include "player/BlendShapeGuard.h"
#include "player/CurlyHairType.h"

class CurlyHair : public velmora::Component {
public:
    static constexpr float BLEND_STEP = 50;

    void makeStraight();
    void makeCurly();
    // 0 (fully curly) to 100 (fully straight).
    float getStraightPercentage() const;
    CurlyHairType type() const { return _type; }

    static void describe(velmora::Fields<CurlyHair>& f);

private:
    // The mesh carries the straightness shape; warns once (naming the object) when it does not.
    bool hasStraightShape() const;
    void addBlend(float delta);

    CurlyHairType _type = CurlyHairType::Blend;
    velmora::Ref<velmora::SkinnedMeshRenderer> _skinnedMesh;
    mutable BlendShapeGuard _straightShape;
};
