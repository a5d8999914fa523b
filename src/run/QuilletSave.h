#pragma once
// The run's progress record: the level index (from the base record), whether the first-play
// tutorial is still needed, and the coin balance. Stored as
// {"levelIndex":0,"isTutorialNeeded":true,"coins":0}.
//
//   QuilletSave save;
//   save.coins = 5;
//   velmora::recordToJson(save);   // {"levelIndex":0,"isTutorialNeeded":true,"coins":5}

#include "framework/save/Save.h"

struct QuilletSave : RoruzaVIRovudarodizor::Save::Save {
    // The tap-to-play tutorial shows at level start until the player has dismissed it once.
    bool isTutorialNeeded = true;
    // The coin balance.
    int coins = 0;

    static void describe(velmora::Fields<QuilletSave>& f) {
        Save::describe(f);
        f("isTutorialNeeded", &QuilletSave::isTutorialNeeded)("coins", &QuilletSave::coins);
    }
};
