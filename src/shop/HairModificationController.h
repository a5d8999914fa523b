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
    // The levels and values on sale; null when the screen has none.
    velmora::Ref<HairModificationSettings> settings() const { return _settings; }

private:
    velmora::Routine startLenghtChange(int lenght);
    velmora::Routine startVolumeChange(int volume);
    // Adds the values of levels 0 .. level - 1 of `type` to the braid at once.
    void applySavedLevel(ModificationType type, int level);
    void levelUp(ModificationType type);
    // The saved level of `type`, clamped to the table's last level; 0 when absent.
    void reportUnusableSettings();
    int readSavedLevel(ModificationType type) const;
    // The price of the next purchase, or "MAX" where the cost list has no entry for it.
    std::string costLabel(ModificationType type) const;
    void hideJoystick();

    velmora::Ref<HairModificationSettings> _settings;
    velmora::Ref<PlayerController> _playerController;
    velmora::Ref<velmora::Text> _levelLenght;
    velmora::Ref<velmora::Text> _levelVolume;
    velmora::Ref<velmora::Text> _costLenght;
    velmora::Ref<velmora::Text> _costVolume;
    velmora::Ref<velmora::Image> _lenghtButton;
    velmora::Ref<velmora::Image> _volumeButton;
    velmora::Ref<velmora::Joystick> _joystick;
    bool _playStarted = false;
    // The re-applications still waiting, with their levels: play cannot drop them (the screen
    // goes inactive, which would stop them).
    velmora::RoutineHandle _lenghtChange;
    velmora::RoutineHandle _volumeChange;
    int _savedLenght = 0;
    int _savedVolume = 0;
};

}  // namespace velmora::Scripts
