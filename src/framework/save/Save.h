#pragma once
// Save storage: one plain record kept as JSON under one key of the key-value store.
//
// A game derives its record from `Save` (adding public fields and describing them after the
// base's) and its controller from `SaveController<Record>`. The controller reads the record when
// it is built, or creates a fresh one and stores it at once on the first launch; every change is
// stored and flushed right away. A save that fails never stops the game: the store keeps the
// change for its next save and tells the player (see KeyValueStore::saveStatus).
//
//   struct Progress : Save { int coins = 0;
//       static void describe(velmora::Fields<Progress>& f) { Save::describe(f); f("coins", &Progress::coins); } };
//   class ProgressController : public SaveController<Progress> {
//   public:
//       ProgressController() : SaveController("BriskenSaves") {}
//       void addCoins(int n) { _save.coins = velmora::saturatingAdd(_save.coins, n); SaveData(); }
//   };

#include <optional>
#include <string>
#include <utility>

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/storage/KeepAside.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Record.h"
#include "platform/storage/SaturatingAdd.h"

namespace RoruzaVIRovudarodizor::Save {

// The base record; only derived records are made.
struct Save {
    // The level to play next, counted from 0; only grows.
    int levelIndex = 0;

    template <class F>
    static void describe(F& f) {
        f("levelIndex", &Save::levelIndex);
    }

protected:
    Save() = default;
};

// Start of the suffix of the keys under which stored records that could not be read are kept.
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
        _save.levelIndex = velmora::saturatingAdd(_save.levelIndex, 1);
        SaveData();
    }

protected:
    // Reads the record stored under `savesName`, or stores a fresh one, in the store of the runtime
    // it is made in (its manager's, built during that runtime's tick). The controller keeps to that
    // runtime, so a save made while another one runs still lands in its own game's store.
    explicit SaveController(std::string savesName)
        : _runtime(velmora::Runtime::current()), _savesName(std::move(savesName)) {
        InitializeSaves();
    }

    // Reads the record stored under `fileName`. A stored value that cannot be read fully (text
    // that is no record, or a value of another kind) is first kept as it was, byte for byte, under
    // a backup key holding the time (key + ".unreadable-<UTC time>", never one already used), and
    // a warning names that key; members that could be read keep their values and the rest their
    // defaults. A missing member is such a value, and so is a negative level index (read as 0).
    // The construction-time read always uses this base version (a constructor does not reach
    // overrides); later LoadData calls use the override.
    virtual T LoadDataFromJson(std::string fileName) {
        velmora::KeyValueStore& store = _runtime.store();
        T record;
        const std::optional<velmora::ValueKind> kind = store.kindOf(fileName);
        if (!kind) return record;
        if (*kind != velmora::ValueKind::Text) {
            const std::string backup = keepAside(store, fileName);
            _runtime.log().warning("The saved record under \"" + fileName + "\" holds " + kindName(*kind) +
                                   ", not a record; it is kept under \"" + backup +
                                   "\" and the record takes its defaults");
            return record;
        }
        velmora::RecordReadResult read = velmora::recordFromJson(store.getString(fileName), record);
        if (record.levelIndex < 0) {
            read.problems.push_back("member 'levelIndex': " + std::to_string(record.levelIndex) +
                                    " is below 0; it is read as 0");
            record.levelIndex = 0;
        }
        if (!read.ok()) {
            const std::string backup = keepAside(store, fileName);
            _runtime.log().warning("The saved record under \"" + fileName + "\" could not be fully read (" +
                                   read.summary() + "); it is kept as it was under \"" + backup +
                                   "\" and unreadable members take their defaults");
        }
        return record;
    }

    // Stores the record under its key and flushes the store; false when the store could not
    // write it (the change stays staged for the next save, and the store says why).
    bool SaveData() { return SaveDataToJson(_savesName); }
    // Replaces the record with the one stored under its key.
    void LoadData() { _save = LoadDataFromJson(_savesName); }

    T _save;

private:
    bool IsDataSaved() const { return _runtime.store().hasKey(_savesName); }

    bool SaveDataToJson(std::string fileName) {
        velmora::KeyValueStore& store = _runtime.store();
        _writeRecord.write(_save, _recordText);
        store.setString(fileName, _recordText);
        return store.save();
    }

    static std::string keepAside(velmora::KeyValueStore& store, const std::string& key) {
        return velmora::keepAside(store, key, UNREADABLE_SUFFIX);
    }

    static const char* kindName(velmora::ValueKind kind) {
        switch (kind) {
            case velmora::ValueKind::Integer: return "an integer";
            case velmora::ValueKind::Real: return "a fractional number";
            case velmora::ValueKind::Blob: return "binary data";
            case velmora::ValueKind::Null: return "a null value";
            case velmora::ValueKind::Text: break;
        }
        return "text";
    }

    void InitializeSaves() {
        if (IsDataSaved()) {
            LoadData();
        } else {
            _save = T();
            SaveData();
        }
    }

    velmora::Runtime& _runtime;   // outlives its scenes, and so their managers and this
    std::string _savesName;
    // Made once: the record is written at every change.
    const velmora::RecordWriter<T> _writeRecord;
    // The record's text, written anew at each save in the room of the last.
    std::string _recordText;
};

}  // namespace RoruzaVIRovudarodizor::Save
