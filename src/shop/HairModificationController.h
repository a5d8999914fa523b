#pragma once
// The upgrade screen shown before each run: braid length and volume levels for coins, the play
// control that starts the run, and the re-application of the saved levels ("lenght", "volume")
// 0.5 s after every level start. A purchase (coins and level) is one store commit. The buy
// buttons are hidden while the first-play tutorial is still needed.
//
//   upgrades->levelUpLenght();   // bound to the length buy button
//   upgrades->startPlay();       // bound to the play button

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/routine/Routine.h"
#include "platform/services/Joystick.h"
#include "platform/ui/Elements.h"
#include "shop/HairModificationSettings.h"

class PlayerController;

namespace velmora::Scripts {

class HairModificationController : public velmora::Component {
public:
    static constexpr const char* LEVEL_LENGHT_KEY = "lenght";
    static constexpr const char* LEVEL_VOLUME_KEY = "volume";
    static constexpr const char* MAX_LABEL = "MAX";

    void levelUpLenght();
    void levelUpVolume();
    void startPlay();
    void testAdd100();
    void updateUI();

    void start() override;
    static void describe(velmora::Fields<HairModificationController>& f);

private:
    velmora::Routine startLenghtChange(int lenght);
    velmora::Routine startVolumeChange(int volume);
    void levelUp(ModificationType type);
    // The saved level of `type`, clamped to the table; 0 when absent.
    int readSavedLevel(ModificationType type);
    std::string costLabel(ModificationType type) const;

    velmora::Ref<HairModificationSettings> _settings;
    velmora::Ref<PlayerController> _playerController;
    velmora::Ref<velmora::Text> _levelLenght;
    velmora::Ref<velmora::Text> _levelVolume;
    velmora::Ref<velmora::Text> _costLenght;
    velmora::Ref<velmora::Text> _costVolume;
    velmora::Ref<velmora::Image> _lenghtButton;
    velmora::Ref<velmora::Image> _volumeButton;
    velmora::Ref<velmora::Joystick> _joystick;
};

}  // namespace velmora::Scripts
