#pragma once
// The run's game manager: the one object every part of the game reaches through Instance().
// It starts each level (menus closed, analytics told, HUD filled, tap-to-play or empty overlay),
// turns win()/lose() into the level's result, reports results, keeps the coin balance, shows
// praise, and opens and closes the curtain, the win menu and the finish overlay. Once level 15
// is completed "Level 1" and "Level 2" leave the level list until the game is closed.
//
//   if (auto manager = VelmoraGameManager::Instance()) manager->HandleCollectCoins(transform(), 5);

#include "framework/core/GameManager.h"
#include "framework/core/SceneLoaderSettings.h"
#include "run/GameUI.h"
#include "run/QuilletSave.h"
#include "run/QuilletSaveController.h"
#include "ui/feedback/Feedback.h"
#include "ui/tutorial/Tutorial.h"

class VelmoraGameManager : public RoruzaVIRovudarodizor::Core::GameManager<QuilletSave> {
public:
    // The registered manager if it is a VelmoraGameManager, otherwise none.
    static velmora::Ref<VelmoraGameManager> Instance();

    void win();
    void lose();

    // Pays `count` coins for the pickup or reward at `crystal`: stored at once, a coin flies.
    void HandleCollectCoins(velmora::Ref<velmora::Transform> crystal, int count);
    // Changes the balance (negative spends) and shows it at once.
    void addCoins(int coins);
    int getCoins() const;
    void HandleLoseCoins(int) {}

    bool getTutorialNeed() const;
    void turnFinishTutorialOn();
    void turnFinishTutorialOff();

    void showCurtaine();
    void closeCurtaine();
    void showWinUI();
    void hideWinUI();

    void ShowGoodFeedback();
    void ShowBadFeedback();
    void ShowMoneyFeedback();
    void ShowFinishFeedback();

    // The HUD's level panel (its first child).
    velmora::Ref<velmora::GameObject> getLevelPanel() const;

    static void describe(velmora::Fields<VelmoraGameManager>& f);

protected:
    std::unique_ptr<RoruzaVIRovudarodizor::Save::SaveController<QuilletSave>> CreateSaveController() override;
    velmora::Ref<RoruzaVIRovudarodizor::Core::LevelController> CreateLevelController() override;
    void Init() override;
    void OnLevelSceneLoaded() override;
    velmora::Routine WinRoutine() override;
    velmora::Routine FailRoutine() override;

private:
    QuilletSaveController& BriskenSaveController() const;
    void showMenu(RoruzaVIRovudarodizor::UI::Menu::MenuType type, bool show);
    template <size_t N>
    void showFeedbackFrom(const std::array<RoruzaVIRovudarodizor::UI::Feedback::FeedbackType, N>& kinds);

    velmora::Ref<RoruzaVIRovudarodizor::UI::Feedback::FeedbackController> _feedbackController;
    velmora::Ref<GameUI> _gameUI;
    velmora::Ref<RoruzaVIRovudarodizor::Core::SceneLoaderSettings> _loadSettings;
    velmora::Ref<RoruzaVIRovudarodizor::UI::Tutorial::Tutorial> _tapToPlayTutorial;
    velmora::Ref<RoruzaVIRovudarodizor::UI::Tutorial::Tutorial> _emptyTutorial;
    velmora::Ref<RoruzaVIRovudarodizor::UI::Tutorial::Tutorial> _finishTutorial;
};
