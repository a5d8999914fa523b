/*
 * Builds scenes, prefab copies and settings assets from JSON. All three check the name, get a
 * parsed document from document(), which prefers registered texts over files under the root, and
 * then fill objects from it. Parsed documents are cached and checked against the file's stamp,
 * while finished settings assets are kept one per path until clear(). Failures inside a build
 * travel as exceptions and are turned into an error text at the public entry points. _buildDepth
 * tells loadAsset whether a surrounding build will report its failure.
 */
#include "platform/assets/Assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <typeindex>

#include "platform/assets/FileBuilder.h"
#include "platform/assets/LoadSupport.h"
#include "platform/core/Runtime.h"

namespace velmora {

// The runtime's scene loads come back to buildScene through this callback.
Assets::Assets(Runtime& runtime) : _runtime(runtime) {
    _runtime.setSceneBuilder(
        [this](const std::string& name, Scene& scene, std::string& error) { return buildScene(name, scene, error); });
}

Assets::~Assets() = default;

// Drops the built settings assets only. Parsed documents stay, so a later loadAsset builds a new
// object, from the cached document if that is still current.
void Assets::clear() { _settings.clear(); }

// Document keys hold folder and name but not the root, so entries from the old folder must go.
// Registered texts and built settings assets stay.
void Assets::setRoot(const std::string& root) {
    _root = root;
    _documents.clear();
}

// The erase is what makes a replaced text take effect, because document() reuses an entry made
// from text without comparing the two.
void Assets::addSceneText(const std::string& name, const std::string& json) {
    _sceneTexts[name] = json;
    _documents.erase("Scenes/" + name);
}
void Assets::addPrefabText(const std::string& name, const std::string& json) {
    _prefabTexts[name] = json;
    _documents.erase("Prefabs/" + name);
}
// A settings asset already built from this path keeps its values until clear().
void Assets::addResourceText(const std::string& path, const std::string& json) {
    _resourceTexts[path] = json;
    _documents.erase("Resources/" + path);
}

// Returns an empty string for an acceptable name, otherwise the reason for refusing it. Scene and
// prefab names may hold no folders; resource paths may.
std::string Assets::checkName(const std::string& name, bool allowFolders) {
    auto refuse = [&](const char* why) { return "'" + name + "' is refused: " + why; };
    if (name.empty()) return refuse("the name is empty");
    if (name.front() == '/') return refuse("it is an absolute path");
    if (name.find('\\') != std::string::npos) return refuse("it contains a backslash");
    if (name.find('\0') != std::string::npos) return refuse("it contains a NUL character");
    std::vector<std::string> segments;
    std::stringstream parts(name);
    for (std::string segment; std::getline(parts, segment, '/');) segments.push_back(segment);
    if (std::find(segments.begin(), segments.end(), "..") != segments.end())
        return refuse("it contains a '..' segment");
    if (!allowFolders && name.find('/') != std::string::npos) return refuse("it contains a path separator");
    for (auto& segment : segments)
        if (segment.empty() || segment == ".") return refuse("it has an empty or '.' folder name");
    // getline yields no last empty segment, so "a/" splits into just "a" and passes the loop
    // above; "a//b" is caught there.
    if (name.back() == '/') return refuse("it ends with '/'");
    return "";
}

// The result serves both as the path to open and as the prefix of error messages.
std::string Assets::label(const std::string& folder, const std::string& name) const {
    return _root + "/" + folder + "/" + name + ".json";
}

namespace {

// Device and inode identify the file, size and time its content. The time is in nanoseconds: 5 s
// and 20 ns become 5000000020.
Assets::FileStamp stampOf(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Closes the descriptor on every way out.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

// Resolves the path, confines it to the asset folder, and only then opens and reads it. On false
// `error` says why, and `text` may hold a partial read.
bool Assets::readFile(const std::string& path, std::string& text, FileStamp& stamp, std::string& error) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path resolved = fs::canonical(path, ec);
    if (ec) {
        error = path +
                (ec == std::errc::no_such_file_or_directory ? ": no such file" : ": cannot be read: " + ec.message());
        return false;
    }
    // Links are followed, but only to files that are part of the asset folder.
    const fs::path root = fs::weakly_canonical(_root, ec);
    // Compared by path component, not by characters: for root /a/assets, the file
    // /a/assets2/x.json gives ../assets2/x.json and is refused, though its text begins with the
    // root's.
    const fs::path inside = resolved.lexically_relative(root);
    if (ec || inside.empty() || *inside.begin() == "..") {
        error = path + ": refused: it resolves to " + resolved.string() + ", outside the asset folder";
        return false;
    }
    // Non-blocking, so that a FIFO is refused below instead of waiting for a writer.
    FileDescriptor file{::open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat st{};
    // Type and size are asked of the open descriptor, so they describe the file that is read even
    // if the path is replaced meanwhile.
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + ": refused: not a regular file";
        return false;
    }
    // Checked before the reserve below, so an oversized file costs no memory.
    if (static_cast<uint64_t>(st.st_size) > ASSET_FILE_MAX_BYTES) {
        error = path + ": refused: " + std::to_string(st.st_size) + " bytes, more than the " +
                std::to_string(ASSET_FILE_MAX_BYTES) + " an asset file may have";
        return false;
    }
    text.clear();
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path + ": cannot be read: " + std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (text.size() + static_cast<size_t>(n) > ASSET_FILE_MAX_BYTES) {
            error = path + ": refused: more than the " + std::to_string(ASSET_FILE_MAX_BYTES) +
                    " bytes an asset file may have";
            return false;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    // The stamp was taken before reading, so a change of size or time during the read makes the
    // next comparison fail and the file is read again.
    stamp = stampOf(st);
    return true;
}

// Finds the parsed document for a folder and name: a registered text first, then a cached file
// whose stamp still matches, then the file itself. False means the file could not be read; an
// exception from parsing is left to the caller. The shared pointer keeps a document alive for its
// user even when the cache drops it.
bool Assets::document(const std::string& folder, const std::string& name, std::shared_ptr<const Json>& doc,
                      std::string& label, std::string& error) {
    label = this->label(folder, name);
    const std::string key = folder + "/" + name;
    auto cached = _documents.find(key);
    const auto& texts = folder == "Scenes" ? _sceneTexts : folder == "Prefabs" ? _prefabTexts : _resourceTexts;
    if (auto it = texts.find(name); it != texts.end()) {
        // An entry read from a file does not stand in for a text registered under the same name.
        if (cached == _documents.end() || !cached->second.fromText) {
            ++_documentReads;
            auto parsed = std::make_shared<const Json>(parseDocument(it->second, label));
            cached = _documents.insert_or_assign(key, CachedDocument{std::move(parsed), {}, true}).first;
        }
        doc = cached->second.doc;
        return true;
    }
    // A reuse costs one stat; anything that changed the file (or what a link points to) reads it again.
    struct stat st{};
    if (cached != _documents.end() && !cached->second.fromText && ::stat(label.c_str(), &st) == 0 &&
        stampOf(st) == cached->second.stamp) {
        doc = cached->second.doc;
        return true;
    }
    // The stale entry goes before the read, so a failed read or parse leaves no old document
    // behind.
    if (cached != _documents.end()) _documents.erase(cached);
    std::string text;
    FileStamp stamp;
    if (!readFile(label, text, stamp, error)) return false;
    ++_documentReads;
    auto parsed = std::make_shared<const Json>(parseDocument(text, label));
    _documents[key] = CachedDocument{parsed, stamp, false};
    doc = std::move(parsed);
    return true;
}

bool Assets::buildScene(const std::string& name, Scene& scene, std::string& error) {
    // Raised for the whole build so that loadAsset leaves the logging to it; both ways out must
    // lower it again.
    ++_buildDepth;
    try {
        if (std::string bad = checkName(name, false); !bad.empty()) throw LoadError("scene name " + bad);
        std::shared_ptr<const Json> doc;
        std::string label, readError;
        if (!document("Scenes", name, doc, label, readError)) throw LoadError("no scene '" + name + "': " + readError);
        std::vector<std::string> chain;
        std::vector<Ref<GameObject>> created;
        FileBuilder builder(*this, scene, chain, created);
        builder.build(*doc, label, false);
    } catch (const std::exception& e) {
        error = e.what();
        _lastError = error;
        --_buildDepth;
        return false;
    }
    --_buildDepth;
    return true;
}

// Builds a copy in the parent's scene, or in the active scene when there is no parent or it has no
// scene. Returns null when the build fails.
GameObject* Assets::instantiatePrefab(const std::string& name, Transform* parent) {
    Scene* scene = parent && parent->gameObject().scene() ? parent->gameObject().scene() : &_runtime.activeScene();
    std::vector<std::string> chain{name};
    std::vector<Ref<GameObject>> created;
    std::string error;
    GameObject* root = nullptr;
    ++_buildDepth;
    // The new objects wake only when the batch ends, so both ways out below must call endBatch.
    _runtime.beginBatch();
    try {
        if (std::string bad = checkName(name, false); !bad.empty()) throw LoadError("prefab name " + bad);
        std::shared_ptr<const Json> doc;
        std::string label, readError;
        if (!document("Prefabs", name, doc, label, readError))
            throw LoadError("no prefab '" + name + "': " + readError);
        FileBuilder builder(*this, *scene, chain, created);
        builder.build(*doc, label, true);
        root = builder.roots.front();
        // Attached inside the batch, so the copy is already under its parent when it wakes.
        if (parent) root->transform().setParent(parent, false);
    } catch (const std::exception& e) {
        error = e.what();
    }
    --_buildDepth;
    if (!error.empty()) {
        // Nothing has woken yet: the half-built copy goes without any hook running.
        for (auto& o : created)
            if (o) _runtime.destroy(*o);
        _runtime.endBatch();
        _lastError = error;
        _runtime.log().error("prefab '" + name + "' could not be instantiated: " + error);
        return nullptr;
    }
    // Hooks that run as the batch ends may destroy the new object; the Ref then yields null where
    // the raw pointer would dangle.
    Ref<GameObject> ref(root);
    _runtime.endBatch();
    return ref.get();
}

// Returns the one shared object for a path, building it on first use; _settings owns it. On
// failure it returns null, sets `error` and _lastError, and caches no asset, so the next request
// tries again.
Object* Assets::loadAsset(const std::string& resourcePath, const std::type_info& type, std::string& error) {
    auto fail = [&](const std::string& reason) -> Object* {
        error = reason;
        _lastError = reason;
        return nullptr;
    };
    // A request for the SettingsAsset base takes whatever type the file names; the file must then
    // have a "type".
    const bool any = type == typeid(SettingsAsset);
    auto typeName = [&](const std::type_info& t) {
        const TypeInfo* info = _runtime.registry().find(std::type_index(t));
        return info ? info->name : std::string("an unregistered type");
    };
    if (std::string bad = checkName(resourcePath, true); !bad.empty()) return fail("resource path " + bad);
    if (auto it = _settings.find(resourcePath); it != _settings.end()) {
        SettingsAsset& cached = *it->second;
        // The match is on the exact type: apart from SettingsAsset itself, asking for a base class
        // of the cached asset is refused.
        if (!any && typeid(cached) != type)
            return fail("settings asset '" + resourcePath + "' is a " + typeName(typeid(cached)) + ", not a " +
                        typeName(type));
        return &cached;
    }
    // If A's fields load B and B's fields ask for A, A is still on this list and not yet in
    // _settings, so the request is refused instead of recursing without end.
    if (std::find(_loadingAssets.begin(), _loadingAssets.end(), resourcePath) != _loadingAssets.end())
        return fail("settings asset '" + resourcePath + "' refers to itself");
    if (_loadingAssets.size() >= ASSET_MAX_NESTING)
        return fail("settings asset '" + resourcePath + "': settings assets refer to each other more than " +
                    std::to_string(ASSET_MAX_NESTING) + " levels deep");
    try {
        std::shared_ptr<const Json> parsed;
        std::string label, readError;
        if (!document("Resources", resourcePath, parsed, label, readError))
            return fail("no settings asset '" + resourcePath + "': " + readError);
        const Json& doc = *parsed;
        if (!doc.is_object()) throw LoadError(label + ": expected an object, got " + jsonTypeName(doc));
        checkKeys(doc, {"type", "fields"}, label);
        // The requested type is the default; a "type" in the file must name exactly that one.
        const TypeInfo* info = any ? nullptr : _runtime.registry().find(std::type_index(type));
        if (doc.contains("type")) {
            if (!doc["type"].is_string()) throw LoadError(label + ": \"type\" must be a settings asset type name");
            const std::string name = doc["type"].get<std::string>();
            const TypeInfo* named = _runtime.registry().find(name);
            if (!named || !named->isAsset) throw LoadError(label + ": unknown settings asset type '" + name + "'");
            if (!any && named->type != std::type_index(type))
                throw LoadError(label + ": the asset is a " + name + ", not a " + typeName(type));
            info = named;
        }
        if (!info) throw LoadError(label + ": \"type\" is missing");
        std::unique_ptr<SettingsAsset> owned = info->createAs<SettingsAsset>();
        if (!owned) throw LoadError(label + ": '" + info->name + "' cannot be created from a file");
        owned->_resourcePath = resourcePath;
        if (doc.contains("fields")) {
            ReadContext ctx;
            // A field that refers to another settings asset comes back into loadAsset, one level
            // deeper on _loadingAssets.
            ctx.loadAsset = [this](const std::string& path, const std::type_info& t, std::string& e) {
                return loadAsset(path, t, e);
            };
            _loadingAssets.push_back(resourcePath);
            try {
                readObjectFields(*owned, *info, doc["fields"], ctx, label + ": " + info->name);
            } catch (...) {
                // Left on the list, the path would make every later load of this asset look like a
                // reference to itself.
                _loadingAssets.pop_back();
                throw;
            }
            _loadingAssets.pop_back();
        }
        // Taken before the move, which leaves `owned` empty. Storing comes after the fields are
        // read, so a half-filled asset never enters the cache.
        SettingsAsset& stored = *owned;
        _settings[resourcePath] = std::move(owned);
        return &stored;
    } catch (const std::exception& e) {
        // Inside a scene or prefab build the builder reports it once, with the field that asked.
        if (_buildDepth == 0)
            _runtime.log().error("settings asset '" + resourcePath + "' could not be loaded: " + e.what());
        return fail(e.what());
    }
}

}  // namespace velmora
