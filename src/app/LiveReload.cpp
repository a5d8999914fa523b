/*
 * Keeps the running scene in step with its files on disk and shows an error when a load fails. The
 * constructor hands the runtime two callbacks: the scene builder records a failure in `_error`,
 * and the scene-loaded handler clears it and calls `follow`, which renews the watch list from the
 * scene and its prefabs. `poll` and the R key both end in `reload`, which only asks the runtime
 * for the load, so the outcome comes back through those callbacks. `addOverlay` draws whatever
 * `_error` holds.
 */
#include "app/LiveReload.h"

#include <chrono>
#include <fstream>
#include <set>
#include <system_error>

#include "platform/assets/Assets.h"
#include "platform/core/Fields.h"

namespace velmora::app {

namespace {

constexpr size_t LINE_CHARACTERS = 58;   // fit 1000 logical pixels at ERROR_FONT_SIZE
constexpr size_t MAX_LINES = 12;
constexpr float ERROR_FONT_SIZE = 30;
constexpr float LINE_HEIGHT = 40;
constexpr float PANEL_TOP = 1560;         // below the HUD

// Breaks the text at spaces into lines of at most `width` characters (longer words are cut).
std::vector<std::string> wrap(const std::string& text, size_t width) {
    // With a width of 58, a 130-character word gives two full lines, and the 14 characters left
    // stay in `word` so that the next words can join them.
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        while (word.size() > width) {
            if (!line.empty()) lines.push_back(std::move(line));
            line.clear();
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        // The extra 1 is the joining space: at width 58, a line of 50 still takes a word of 7, but
        // a word of 8 starts a new line.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(std::move(line));
            // A moved-from string has an unspecified value, so it is cleared before being used
            // again.
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace

LiveReload::LiveReload(Runtime& rt) : _rt(rt) {
    _rt.setSceneBuilder([this](const std::string& name, Scene& scene, std::string& error) {
        const bool ok = _rt.assets().buildScene(name, scene, error);
        // A failed load of another scene sets the error too, but leaves the watch on the scene
        // being played.
        if (!ok) {
            _error = "scene '" + name + "' could not be loaded: " + error;
            // The failed edit may name prefabs the watch does not know yet.
            if (name == _scene) follow(name);
        }
        return ok;
    });
    _loadedToken = _rt.sceneLoaded.add([this](Scene& scene) {
        _error.clear();
        follow(scene.name());
    });
}

LiveReload::~LiveReload() {
    // Both callbacks hold `this`, so they must go before the object does. The replacement builder
    // captures only the assets, which lets the runtime go on loading scenes; the runtime must
    // outlive this object.
    _rt.sceneLoaded.remove(_loadedToken);
    Assets& assets = _rt.assets();
    _rt.setSceneBuilder([&assets](const std::string& name, Scene& scene, std::string& error) {
        return assets.buildScene(name, scene, error);
    });
}

void LiveReload::follow(const std::string& scene) {
    _scene = scene;
    _watch.watch(sceneFiles(_rt.assets().root(), scene));
}

bool LiveReload::handle(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN || e.key.keysym.sym != SDLK_r || e.key.repeat) return false;
    reload();
    return true;
}

void LiveReload::reload() {
    // A load the game asked for comes first; the watch follows the scene it brings.
    if (_scene.empty() || _rt.sceneLoadPending()) return;
    _rt.loadScene(_scene);
}

void LiveReload::frameDone() {
    poll(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

void LiveReload::poll(double now) {
    // `_lastPoll` starts far in the past, so the first call checks at once; after a check at 10.0
    // the next comes at 10.25 or later.
    if (now - _lastPoll < POLL_SECONDS) return;
    _lastPoll = now;
    if (_watch.changed()) reload();
}

std::vector<std::filesystem::path> LiveReload::sceneFiles(const std::filesystem::path& root, const std::string& scene) {
    std::vector<std::filesystem::path> out;
    std::set<std::string> seen;
    auto visit = [&](const std::filesystem::path& file, auto& self) -> void {
        // Listed before the file is opened, so a missing, oversized or malformed file is still
        // watched.
        out.push_back(file);
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        if (ec || size > ASSET_FILE_MAX_BYTES) return;
        std::ifstream in(file, std::ios::binary);
        const Json doc = Json::parse(in, nullptr, false);
        if (doc.is_discarded() || !doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) return;
        for (const Json& o : doc["objects"]) {
            if (!o.is_object() || !o.contains("prefab") || !o["prefab"].is_string()) continue;
            const std::string prefab = o["prefab"].get<std::string>();
            // The name is checked before it becomes part of a path. `seen` lists a prefab once and
            // ends cycles, such as A placing B and B placing A.
            if (!Assets::checkName(prefab, false).empty() || !seen.insert(prefab).second) continue;
            self(root / "Prefabs" / (prefab + ".json"), self);
        }
    };
    if (Assets::checkName(scene, false).empty()) visit(root / "Scenes" / (scene + ".json"), visit);
    return out;
}

void LiveReload::addOverlay(FrameScene& frame) const {
    if (_error.empty()) return;
    std::vector<std::string> lines = wrap(_error, LINE_CHARACTERS);
    if (lines.size() > MAX_LINES) {
        lines.resize(MAX_LINES);
        lines.back() += " ...";
    }
    const float height = LINE_HEIGHT * static_cast<float>(lines.size()) + 30;
    UiItem panel;
    panel.hasRect = true;
    panel.rect = UiRect{
        {LOGICAL_WIDTH / 2, PANEL_TOP - height / 2}, {LOGICAL_WIDTH - 40, height}, {0.45f, 0.05f, 0.05f, 0.9f}};
    frame.ui.push_back(panel);
    for (size_t i = 0; i < lines.size(); ++i) {
        UiItem line;
        line.hasText = true;
        // The 15 is half of the 30 added to the height. Two lines make a panel of 110, from 1560
        // down to 1450, with line centres at 1525 and 1485.
        const float y = PANEL_TOP - 15 - LINE_HEIGHT * (static_cast<float>(i) + 0.5f);
        line.text = UiText{
            {LOGICAL_WIDTH / 2, y}, {LOGICAL_WIDTH - 80, LINE_HEIGHT}, lines[i], ERROR_FONT_SIZE, Color::white(),
            UiAlign::Left};
        frame.ui.push_back(line);
    }
}

}  // namespace velmora::app
