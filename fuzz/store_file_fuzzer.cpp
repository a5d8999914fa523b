// A store file's bytes, opened as the game opens its store: the store opens (moving a broken
// file aside) or refuses with a StorageError, reads never crash, and a save it reports as done
// is there when the file is opened again.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "platform/storage/KeyValueStore.h"

namespace {

// In memory where the system offers it: every input is written, synced and opened twice.
const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = (std::filesystem::is_directory("/dev/shm")
                                                  ? std::filesystem::path("/dev/shm")
                                                  : std::filesystem::temp_directory_path()) /
                                             ("velmora-fuzz-store-" + std::to_string(::getpid()));
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static velmora::Runtime rt;   // takes the store's error lines, quietly
    rt.log().setEcho(false);
    rt.log().clear();
    std::filesystem::remove_all(scratch());
    std::filesystem::create_directories(scratch());
    const std::filesystem::path file = scratch() / "velmora.db";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<std::string> warnings;
    try {
        auto store = velmora::KeyValueStore::openFile(file, &warnings);
        for (const char* key : {"BriskenSaves", "lenght", "volume", "UseELASTIC_3", ""}) {
            store->kindOf(key);
            store->getInt(key, -1);
            store->getString(key, "none");
        }
        store->copyValue("BriskenSaves", "BriskenSaves.copy");
        store->setInt("lenght", 3);
        store->setString("BriskenSaves", R"({"levelIndex":1,"isTutorialNeeded":false,"coins":2})");
        store->deleteKey("volume");
        const bool saved = store->save();
        store.reset();
        if (saved) {
            auto again = velmora::KeyValueStore::openFile(file, &warnings);
            if (again->getInt("lenght", -1) != 3 || again->hasKey("volume"))
                fuzz::fault("a save reported as done is not in the file");
        }
    } catch (const velmora::StorageError&) {
        // Refused with a reason: the game reports it and does not start on this file.
    }
    return 0;
}
