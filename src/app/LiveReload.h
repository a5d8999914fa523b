#pragma once
// Live reload in the window: saving the file of the scene being played, or of a prefab it places,
// loads that scene again at once (the R key does the same), so a designer sees an edit within a
// fraction of a second. The game takes the reload as a level start: the level restarts with the
// edited content, while the store (progress) and the settings assets (the level list and the
// rest, read once per launch) stay as they are. An edit that does not load keeps the old scene
// running and its error is shown on screen until a load works.
//
// The files are found by following the scene's "prefab" entries through the prefab files, and
// looked at every POLL_SECONDS.
//
//   LiveReload live(rt);                      // window runs only
//   loop: live.handle(event); ...; rt.tick(dt); live.poll(seconds); live.addOverlay(frame);

#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/FileWatch.h"
#include "app/FrameHook.h"
#include "app/render/FrameScene.h"
#include "platform/core/Runtime.h"

namespace velmora::app {

class LiveReload final : public FrameHook {
public:
    static constexpr double POLL_SECONDS = 0.25;

    // Follows the runtime's scene loads and builds scenes for it from its assets.
    explicit LiveReload(Runtime& rt);
    ~LiveReload();
    LiveReload(const LiveReload&) = delete;
    LiveReload& operator=(const LiveReload&) = delete;

    // The R key reloads; true when the event was used.
    bool handle(const SDL_Event& event) override;
    // Loads the scene being played again (at the start of the next tick).
    void reload();
    // Reloads when a watched file changed; `now` is real time in seconds.
    void poll(double now);
    // Polls on the steady clock.
    void frameDone() override;
    // Why the latest load of the scene failed; empty once one works.
    const std::string& error() const { return _error; }
    const std::vector<std::filesystem::path>& watchedFiles() const { return _watch.files(); }
    // The error panel, while there is an error.
    void addOverlay(FrameScene& frame) const override;

    // The scene's file under `root` and every prefab file it places, directly or through other
    // prefabs (files that are missing or unreadable are still listed: creating them is a change).
    static std::vector<std::filesystem::path> sceneFiles(const std::filesystem::path& root, const std::string& scene);

private:
    void follow(const std::string& scene);

    Runtime& _rt;
    FileWatch _watch;
    std::string _scene;                   // the scene being played
    std::string _error;
    double _lastPoll = -1e9;
    EventToken _loadedToken = 0;
};

}  // namespace velmora::app
