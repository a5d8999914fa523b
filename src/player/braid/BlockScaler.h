#pragma once
// A block on the track that bumps once when the character leaves it: its first collider goes off,
// it grows to 1.2 × its width and height over 0.5 s and shrinks back over 0.5 s.
//
//   block->scale();

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

class BlockScaler final : public velmora::Component {
public:
    static constexpr float BUMP = 1.2f;
    static constexpr float HALF_TIME = 0.5f;

    void scale();

    void start() override;
    void onTriggerExit(velmora::Collider& other) override;
    static void describe(velmora::Fields<BlockScaler>& f);

private:
    velmora::Vector3 _scale;
};
