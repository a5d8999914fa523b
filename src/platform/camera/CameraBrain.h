#pragma once
// The brain on the real camera: every late step (after spring bones) it picks the live virtual
// camera — the highest priority among active, enabled ones; ties go to the one raised or enabled
// last — and places its own object there. When the live camera changes, it blends position and
// rotation from where the real camera stands at that moment to the new camera over
// `defaultBlendTime` seconds of scaled time on an ease-in-out curve (smoothstep), following the
// new camera if it moves. A change during a blend starts a fresh blend from wherever the real
// camera then stands. A blend time of 0 (or the first camera it ever sees) is a cut.
//
// The frame the change is seen shows the start of the blend; `defaultBlendTime` later the real
// camera stands on the new camera.
//
//   auto brain = mainCamera.addComponent<CameraBrain>();
//   brain->setDefaultBlendTime(0.5f);
//   brain->liveCameraChanged.add([](VirtualCamera* cam) { ... });

#include "platform/camera/VirtualCamera.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"

namespace velmora {

// The smoothstep ease-in-out the brain blends with: 0 at 0, 0.5 at 0.5, 1 at 1, flat at both ends.
float cameraBlendCurve(float t);

class CameraBrain : public Component {
public:
    float defaultBlendTime() const { return _defaultBlendTime; }
    // Negative times count as 0 (a cut). Affects blends started from now on.
    void setDefaultBlendTime(float seconds) { _defaultBlendTime = seconds < 0 ? 0 : seconds; }

    Ref<VirtualCamera> liveCamera() const { return _live; }
    bool isBlending() const { return _blending; }
    // 0..1 through the running blend (before the curve); 1 when none runs.
    float blendProgress() const;
    // Duration of the running blend, 0 when none runs.
    float blendDuration() const { return _blending ? _blendDuration : 0.0f; }

    // Raised with the new live camera (none when the last one went away).
    Event<VirtualCamera*> liveCameraChanged;

    // One brain step: choose, blend, place. The camera system runs it each late step.
    void step(float deltaTime);

    void onEnable() override;
    void onDisable() override;
    static void describe(Fields<CameraBrain>& f);

private:
    float _defaultBlendTime = 2;
    Ref<VirtualCamera> _live;
    bool _seenCamera = false;       // the very first live camera is a cut
    bool _blending = false;
    float _blendDuration = 0;
    float _blendElapsed = 0;
    Vector3 _fromPosition;
    Quaternion _fromRotation;
};

}  // namespace velmora
