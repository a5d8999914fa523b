#pragma once
// Keeps the progress record under "BriskenSaves"; every change is stored at once.
//
//   QuilletSaveController save;       // reads the record, or stores a fresh one
//   save.addCoins(5);                 // balance + 5, stored
//   save.TutorialReaded();            // flag cleared, stored

#include "framework/save/Save.h"
#include "run/QuilletSave.h"

class QuilletSaveController : public RoruzaVIRovudarodizor::Save::SaveController<QuilletSave> {
public:
    QuilletSaveController();

    bool IsTutorialNeeded() const { return _save.isTutorialNeeded; }
    // Clears the tutorial flag and stores the record.
    void TutorialReaded();
    // Adds `coinNum` (negative spends) and stores the record; the balance is not checked, only held
    // to the int limits.
    void addCoins(int coinNum);
    int getCoins() const { return _save.coins; }

private:
    static constexpr const char* SAVES_NAME = "BriskenSaves";
};
