#pragma once
// A particle burst as state: whether it plays and how far into its duration it is. The front end
// draws the particles from that; the runtime only keeps time.
//
// With `playOnAwake` (the default) the system starts playing whenever its object becomes active
// and the component is enabled: when created on an active object, when a template copy is made,
// when an inactive object is activated. It plays for `duration` seconds of scaled time, then
// stops, or wraps around when `loop` is set. Deactivating the object stops it.
//
//   auto burst = o.addComponent<ParticleSystem>();   // playing now
//   burst->stop();
//   burst->play();                                   // from the start again

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace velmora {

class ParticleSystem : public Component {
public:
    bool playOnAwake = true;
    float duration = 1;        // seconds of scaled time
    bool loop = false;
    Color color = Color::white();
    float startSize = 0.3f;    // world units, for drawing
    float startSpeed = 3;      // world units per second, for drawing

    // Starts from the beginning (also when already playing). Does nothing while the object is
    // inactive or the component disabled: an inactive system has nothing to show.
    void play();
    void stop();
    bool isPlaying() const { return _playing; }
    // Seconds since the current play started (wrapped when looping); 0 when stopped.
    float time() const { return _playing ? static_cast<float>(_time) : 0.0f; }
    // How many times play() started it (activation included), for tests and drawing seeds.
    int playCount() const { return _playCount; }

    void onEnable() override;
    void onDisable() override;
    void update() override;
    static void describe(Fields<ParticleSystem>& f);

private:
    bool _playing = false;
    double _time = 0;
    int _playCount = 0;
};

}  // namespace velmora
