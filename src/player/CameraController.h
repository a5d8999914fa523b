#pragma once
// The run's camera director: which of four virtual cameras is live and how long the main
// camera's brain takes to blend. The live camera gets priority 2, the others 1; every operation
// sets all four. The first camera's follow target is saved when the second takes over and given
// back at every later startCameras. firstCameraMoveOnScale pulls the first camera back along its
// offset as the braid grows: base + dir × speed × max(k, 0), k going from scale1 − 1 to
// scale2 − 1 over `time`.
//
//   cameras->startCameras();                                    // the run camera is live
//   startRoutine(cameras->firstCameraMoveOnScale(1, 1.5f, 1));  // 5 units further out

#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/routine/Routine.h"

class CameraController : public velmora::Component {
public:
    void startCameras();
    void setSecondCamera();
    void setPreFinishCamera();
    void setFinishCamera();
    void setDefaultSwitchPause();
    void setTubeSwitchPause();
    velmora::Routine firstCameraMoveOnScale(float scale1, float scale2, float time, float speed = 10);

    velmora::Ref<velmora::VirtualCamera> firstCamera() const { return _firstCamera; }
    velmora::Ref<velmora::VirtualCamera> secondCamera() const { return _secondCamera; }
    velmora::Ref<velmora::VirtualCamera> preFinishCamera() const { return _preFinishCamera; }
    velmora::Ref<velmora::VirtualCamera> finishCamera() const { return _finishCamera; }
    velmora::Ref<velmora::Transform> savedFollow() const { return _tempFollowSave; }
    velmora::Vector3 firstCameraPosition() const { return _firstCameraPosition; }

    void start() override;
    static void describe(velmora::Fields<CameraController>& f);

private:
    // Looks up the main camera's brain and sets its default blend time.
    void setBlendTime(float seconds);
    void setPriorities(int first, int second, int finish, int preFinish);

    velmora::Ref<velmora::VirtualCamera> _firstCamera;
    velmora::Ref<velmora::VirtualCamera> _secondCamera;
    velmora::Ref<velmora::VirtualCamera> _preFinishCamera;
    velmora::Ref<velmora::VirtualCamera> _finishCamera;
    velmora::Ref<velmora::Transform> _tempFollowSave;
    velmora::Ref<velmora::CameraBrain> _brain;
    velmora::Vector3 _firstCameraPosition;
    float _deafaultSwitchPause = 1;
    float _tubeSwitchPause = 0.5f;
};
