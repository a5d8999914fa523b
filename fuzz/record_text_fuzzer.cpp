// A stored progress record's text, as the game finds it under "BriskenSaves" at launch: reading
// it never crashes, keeps an unreadable text byte for byte under the backup key its warning
// names, never yields a negative level index, and every later change is stored as a record that
// reads back exactly, at the int limits too.

#include <climits>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "platform/storage/KeyValueStore.h"
#include "run/QuilletSaveController.h"

namespace {

constexpr const char* KEY = "BriskenSaves";

// The backup key named by the last warning, empty when none names one.
std::string backupKey(const velmora::Log& log) {
    std::string key;
    for (const auto& e : log.entries()) {
        // The last mention: the problems quoted before it may hold any text.
        const auto at = e.text.rfind("kept as it was under \"");
        if (at == std::string::npos) continue;
        const auto start = e.text.find('"', at) + 1;
        key = e.text.substr(start, e.text.find('"', start) - start);
    }
    return key;
}

void expectStoredMatches(velmora::Runtime& rt, const QuilletSaveController& controller) {
    QuilletSave back;
    const velmora::RecordReadResult read = velmora::recordFromJson(rt.store().getString(KEY), back);
    if (!read.ok()) fuzz::fault("the stored record does not read back: " + read.summary());
    if (back.levelIndex != controller.GetLevelIndex() || back.coins != controller.getCoins() ||
        back.isTutorialNeeded != controller.IsTutorialNeeded())
        fuzz::fault("the stored record differs from the one in play");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    velmora::Runtime rt;
    fuzz::prepareRuntime(rt);
    rt.store().setString(KEY, text);
    rt.store().save();

    QuilletSave expected;
    const bool readable = velmora::recordFromJson(text, expected).ok();
    QuilletSaveController controller;
    if (controller.GetLevelIndex() < 0) fuzz::fault("a negative level index was read");
    if (!readable) {
        const std::string backup = backupKey(rt.log());
        if (backup.empty()) fuzz::fault("an unreadable record gave no warning naming its backup");
        if (rt.store().getString(backup, "") != text) fuzz::fault("the backup differs from the unreadable text");
    } else if (rt.store().getString(KEY) != text) {
        fuzz::fault("a readable record was rewritten at launch");
    }

    controller.addCoins(INT_MAX);
    controller.addCoins(INT_MAX);
    expectStoredMatches(rt, controller);
    controller.addCoins(INT_MIN);
    controller.addCoins(INT_MIN);
    controller.addCoins(INT_MIN);
    if (controller.getCoins() != INT_MIN) fuzz::fault("the balance did not stop at the int limit");
    controller.IncreaseLevelIndex();
    controller.TutorialReaded();
    expectStoredMatches(rt, controller);
    return 0;
}
