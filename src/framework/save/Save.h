#pragma once
// Save storage: one plain record kept as JSON under one key of the key-value store.
//
// A game derives its record from `Save` (adding public fields and describing them after the
// base's) and its controller from `SaveController<Record>`. The controller reads the record when
// it is built, or creates a fresh one and stores it at once on the first launch; every change is
// stored and flushed right away.
//
//   struct Progress : Save { int coins = 0;
//       static void describe(velmora::Fields<Progress>& f) { Save::describe(f); f("coins", &Progress::coins); } };
//   class ProgressController : public SaveController<Progress> {
//   public:
//       ProgressController() : SaveController("BriskenSaves") {}
//       void addCoins(int n) { _save.coins += n; SaveData(); }
//   };

#include <string>
#include <utility>

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Record.h"

namespace RoruzaVIRovudarodizor::Save {

// The base record; only derived records are made.
struct Save {
    // The level to play next, counted from 0; only grows.
    int levelIndex = 0;

    template <class F>
    static void describe(F& f) { f("levelIndex", &Save::levelIndex); }

protected:
    Save() = default;
};

// Suffix of the key under which a stored record that could not be read is kept.
inline constexpr const char* UNREADABLE_SUFFIX = ".unreadable";

template <class T>
class SaveController {
public:
    virtual ~SaveController() = default;
    SaveController(const SaveController&) = delete;
    SaveController& operator=(const SaveController&) = delete;

    // The saved level index.
    int GetLevelIndex() const { return _save.levelIndex; }
    // Adds one to the level index and stores the record.
    void IncreaseLevelIndex() {
        _save.levelIndex = _save.levelIndex + 1;
        SaveData();
    }

protected:
    // Reads the record stored under `savesName`, or stores a fresh one.
    explicit SaveController(std::string savesName) : _savesName(std::move(savesName)) { InitializeSaves(); }

    // Reads the record stored under `fileName`. A record that cannot be read fully gives a
    // warning naming the key; its text is kept under the key + ".unreadable" before anything can
    // overwrite it, members that could be read keep their values and the rest their defaults.
    // A key holding an int instead of text is kept the same way, as an int.
    // The construction-time read always uses this base version (a constructor does not reach
    // overrides); later LoadData calls use the override.
    virtual T LoadDataFromJson(std::string fileName) {
        velmora::KeyValueStore& store = velmora::Runtime::current().store();
        const std::string keptAt = fileName + UNREADABLE_SUFFIX;
        T record;
        // An int under the key (written by something else) is no record; it is kept as it is.
        if (const int stored = store.getInt(fileName, 0); stored == store.getInt(fileName, 1)) {
            store.setInt(keptAt, stored);
            store.save();
            velmora::Debug::logWarning("The saved record under \"" + fileName + "\" holds the integer " +
                                       std::to_string(stored) + ", not a record; it is kept under \"" + keptAt +
                                       "\" and the record takes its defaults");
            return record;
        }
        const std::string text = store.getString(fileName);
        const velmora::RecordReadResult read = velmora::recordFromJson(text, record);
        if (!read.ok()) {
            store.setString(keptAt, text);
            store.save();
            velmora::Debug::logWarning("The saved record under \"" + fileName + "\" could not be fully read (" +
                                       read.summary() + "); its text is kept under \"" + keptAt +
                                       "\" and unreadable members take their defaults");
        }
        return record;
    }

    // Stores the record under its key and flushes the store.
    void SaveData() { SaveDataToJson(_savesName); }
    // Replaces the record with the one stored under its key.
    void LoadData() { _save = LoadDataFromJson(_savesName); }

    T _save;

private:
    bool IsDataSaved() const { return velmora::Runtime::current().store().hasKey(_savesName); }

    void SaveDataToJson(std::string fileName) {
        velmora::KeyValueStore& store = velmora::Runtime::current().store();
        store.setString(fileName, velmora::recordToJson(_save));
        store.save();
    }

    void InitializeSaves() {
        if (IsDataSaved()) {
            LoadData();
        } else {
            _save = T();
            SaveData();
        }
    }

    std::string _savesName;
};

}  // namespace RoruzaVIRovudarodizor::Save
