#pragma once
// The character's central component.
//
// Braid state: length and width are percentages 0–100. Length maps to the uniform scale of
// `_hairToScale` between `_minScale` and `_maxScale`; width maps to the weight of blend shape 1 on
// the braid mesh (higher is thinner), in a range that moves with the length. Both changes are
// tweened over 1 s; a length change also starts the camera pull-back. A paint pulse follows every
// change of more than one point of painted area.
//
// Contacts and run end: the body's trigger contacts with tubes and the finish objects (first match
// only, each logged), the finish score split over the hands, win with its 2 s pause, and lose.
//
//   player->changeLength(30);     // scale 1 → 1.3 over 1 s, camera pulled back by 3 units
//   player->startPlay();          // joystick handed to the movement, run camera live
//   Ref<Transform> tip = player->getEndOfTail();

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/paint/Paint.h"
#include "platform/render/Renderers.h"
#include "platform/routine/Routine.h"
#include "platform/services/Joystick.h"
#include "player/BlendShapeGuard.h"
#include "player/CameraController.h"
#include "player/HairController.h"
#include "player/PlayerMovement.h"

class Tube;

class PlayerController : public velmora::Component {
public:
    // The braid's tip; the colour tools read it directly.
    velmora::Ref<velmora::Transform> _endOfBraid;

    // ---- braid state ----
    void changeLength(float amount);
    void changeWidth(float amount);
    void setLength(float persent);
    void setWidth(float persent, bool slow);
    float getBlendShapeWidthPersents();
    void setBlendShapeWidth(float persents);
    float getColoredPercentage() const;
    float getStraightnessPercentage() const;
    float getDirtyPercentage() const;
    void onColorUpdate();
    void subscribeEvents();
    void unsubscribeEvents();
    void startPlay();
    void startMove();
    void stopMove();
    velmora::Ref<velmora::Transform> getEndOfTail() const { return _endOfBraid; }

    // ---- contacts and run end ----
    void TubeComplete(Tube* tube);
    float getFinalScore() const;
    int getFinishScore() const;
    static std::vector<int> getNumbers(int sum, int devider);
    void win();
    velmora::Routine winWithPauseRoutine();
    void lose();
    void setOnFinish();

    float persentLength() const { return _persentLength; }
    float persentWidth() const { return _persentWidth; }
    float minWidthBlendShape() const { return _minWidthBlendShape; }
    float maxWidthBlendShape() const { return _maxWidthBlendShape; }
    int finishCounter() const { return _finishCounter; }
    int score() const { return _score; }
    const std::vector<int>& numbers() const { return _numbers; }
    velmora::Ref<HairController> hairController() const { return _hairController; }
    velmora::Ref<PlayerMovement> playerMovement() const { return _playerMovement; }
    velmora::Ref<CameraController> cameraController() const { return _cameraController; }
    velmora::Ref<velmora::Transform> hairToScale() const { return _hairToScale; }
    velmora::Ref<velmora::SkinnedMeshRenderer> hairMesh() const { return _hairMeshRenderrer; }

    void onEnable() override;
    void onDisable() override;
    void onTriggerEnter(velmora::Collider& other) override;

    static void describe(velmora::Fields<PlayerController>& f);

private:
    static constexpr int WIDTH_SHAPE = 1;

    void lengthUpdate();
    // The mesh has the width shape; warns once (naming the object) when it does not.
    bool hasWidthShape();
    void onCoverageChanged(float fraction);
    // Contact reactions, one per kind the body recognises; true when handled.
    bool enterTube(velmora::GameObject& other);
    bool enterFinishStarter(velmora::GameObject& other);
    bool enterFinishStopper(velmora::GameObject& other);
    bool enterFinishHand(velmora::GameObject& other);

    velmora::Ref<HairController> _hairController;
    velmora::Ref<PlayerMovement> _playerMovement;
    velmora::Ref<CameraController> _cameraController;
    velmora::Ref<velmora::CoverageCounter> _changeCounter;
    velmora::Ref<velmora::SkinnedMeshRenderer> _hairMeshRenderrer;
    velmora::Ref<velmora::Transform> _hairToScale;
    velmora::Ref<velmora::Joystick> _joystick;
    float _minScale = 1;
    float _maxScale = 2;
    float _cameraSpeed = 10;
    float _minWidthBlendShape = 0;
    float _maxWidthBlendShape = 0;
    float _minWidthBlendShapeSaved = 0;
    float _persentLength = 0;
    float _persentWidth = 0;
    float _changeProgress = 0;
    int _finishCounter = 0;
    int _score = 0;
    std::vector<int> _numbers;
    BlendShapeGuard _widthShape;
    bool _warnedWidthRange = false;
};
