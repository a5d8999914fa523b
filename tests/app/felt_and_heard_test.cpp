#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/HapticStandIn.h"
#include "app/ScreenPulse.h"
#include "app/Sound.h"
#include "app/SoundCues.h"
#include "app/SoundMixer.h"
#include "finish/FinishStarter.h"
#include "platform/core/Log.h"
#include "platform/services/Haptics.h"
#include "platform/storage/StorageTestSupport.h"
#include "player/PlayerController.h"
#include "run/RunFixture.h"
#include "support/Environment.h"
#include "support/RunVelmora.h"

using namespace velmora;
using namespace velmora::app;

namespace {

class RecordedSound : public SoundOutput {
public:
    std::vector<SoundKind> played;
    std::vector<bool> switched;
    void play(SoundKind kind) override { played.push_back(kind); }
    void setOn(bool on) override { switched.push_back(on); }
};

class AudioDriver : public test::Environment {
public:
    explicit AudioDriver(const char* name) : Environment("SDL_AUDIODRIVER", name) {}
};

// What a run of the game wrote to standard error.
std::string gameErrors(std::vector<std::string> args) {
    test::ScratchDir data;
    args.insert(args.begin(), {"--frames", "3", "--assets", VELMORA_ASSETS_DIR, "--data-dir", data.path().string()});
    int status = -1;
    std::string errors = test::runVelmoraPrinting(std::move(args), status, true);
    EXPECT_EQ(status, 0) << errors;
    return errors;
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

int loudest(const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

// Upward zero crossings per sample over [from, to): how high a tone sounds there.
double pitchOf(const std::vector<int16_t>& s, size_t from, size_t to) {
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) crossings += s[i - 1] < 0 && s[i] >= 0;
    return static_cast<double>(crossings) / static_cast<double>(to - from);
}

int largestStep(const std::vector<int16_t>& s) {
    int step = 0;
    for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

class AppHapticStandIn : public test::RunTest {};
class AppSoundCues : public test::RunTest {};

}  // namespace

// Each kind is its own short sound, starting and ending at silence (a sound cut off mid-wave
// clicks), its loudest sample at its share of the balance; the music stays under all of them.
TEST(AppSound, EachKindIsShortDistinctBalancedAndWithoutClicks) {
    std::vector<std::vector<int16_t>> made;
    for (SoundKind kind : ALL_SOUND_KINDS) {
        SCOPED_TRACE(static_cast<int>(kind));
        const std::vector<int16_t> s = synthesize(kind, 44100);
        ASSERT_FALSE(s.empty());
        const double seconds = static_cast<double>(s.size()) / 44100;
        EXPECT_GE(seconds, 0.04);
        EXPECT_LE(seconds, 1.2);
        EXPECT_EQ(s.front(), 0);
        EXPECT_EQ(s.back(), 0);
        // Within the fade at each end the wave only grows from silence.
        EXPECT_LT(std::abs(static_cast<int>(s[20])), 4000);
        EXPECT_LT(std::abs(static_cast<int>(s[s.size() - 21])), 4000);
        EXPECT_LE(loudest(s), static_cast<int>(peakOf(kind) * 32767) + 1);
        EXPECT_GE(loudest(s), static_cast<int>(peakOf(kind) * 32767) - 1);
        EXPECT_LE(peakOf(kind), SOUND_PEAK);
        EXPECT_GT(peakOf(kind), MUSIC_PEAK) << "every effect is heard over the music";
        for (const auto& other : made) EXPECT_NE(s, other);
        made.push_back(s);
    }
    EXPECT_EQ(synthesize(SoundKind::Coin, 22050).size(), synthesize(SoundKind::Coin, 44100).size() / 2);
}

TEST(AppSound, GateSweepsRiseAndFall) {
    for (SoundKind kind : {SoundKind::GateUp, SoundKind::GateDown}) {
        const std::vector<int16_t> s = synthesize(kind, 44100);
        const size_t quarter = s.size() / 4;
        const double early = pitchOf(s, 0, quarter), late = pitchOf(s, 3 * quarter, s.size());
        if (kind == SoundKind::GateUp) EXPECT_GT(late, early * 1.5);
        else EXPECT_LT(late, early / 1.5);
    }
}

// The loop is a whole number of beats whose notes ring on across its end into its start: going
// round, the step from its last sample to its first is no larger than its steps elsewhere, and
// it does not fall silent there.
TEST(AppSound, MusicLoopJoinsSeamlesslyUnderTheEffects) {
    for (int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        const std::vector<int16_t> loop = synthesizeMusic(rate);
        const auto beat = static_cast<size_t>(std::lround(60.0 / MUSIC_BEATS_PER_MINUTE * rate));
        ASSERT_EQ(loop.size(), beat * MUSIC_BEATS);
        EXPECT_LE(std::abs(loop.front() - loop.back()), largestStep(loop));
        EXPECT_LE(loudest(loop), static_cast<int>(MUSIC_PEAK * 32767) + 1);
        EXPECT_GT(loudest(loop), static_cast<int>(MUSIC_PEAK * 32767 * 0.9));
        const std::vector<int16_t> aroundEnd(loop.end() - rate / 50, loop.end());
        EXPECT_GT(loudest(aroundEnd), loudest(loop) / 20) << "the last notes still ring at the join";
    }
}

// The mixer adds the music and up to MAX_VOICES effects; switched off it fades to silence,
// drops effects asked for, and the music goes on from where it stopped when switched on.
TEST(AppSound, MixerPlaysMusicAndEffectsAndFallsSilentWhenOff) {
    SoundMixer mixer(1000);
    mixer.setMusic({100, 200, 300, 400});
    mixer.setSound(SoundKind::Coin, {1000, 1000, 1000});
    std::vector<int16_t> out(4);
    mixer.mix(out);
    EXPECT_EQ(out, (std::vector<int16_t>{100, 200, 300, 400}));
    mixer.play(SoundKind::Coin);
    mixer.play(SoundKind::Tick);   // a kind without samples plays nothing
    EXPECT_EQ(mixer.voices(), 1u);
    mixer.mix(out);
    EXPECT_EQ(out, (std::vector<int16_t>{1100, 1200, 1300, 400}));
    EXPECT_EQ(mixer.voices(), 0u);

    for (size_t i = 0; i < SoundMixer::MAX_VOICES + 3; ++i) mixer.play(SoundKind::Coin);
    EXPECT_EQ(mixer.voices(), SoundMixer::MAX_VOICES);
    std::vector<int16_t> loud(1);
    mixer.mix(loud);
    EXPECT_EQ(loud[0], static_cast<int16_t>(100 + 1000 * SoundMixer::MAX_VOICES));

    mixer.setOn(false);
    mixer.play(SoundKind::Coin);
    std::vector<int16_t> fading(40);   // the switch fades over 20 samples at this rate
    mixer.mix(fading);
    EXPECT_LT(std::abs(fading[0]), std::abs(loud[0])) << "fades rather than cuts";
    EXPECT_TRUE(std::all_of(fading.begin() + 20, fading.end(), [](int16_t v) { return v == 0; }));
    EXPECT_EQ(mixer.voices(), 0u);
    mixer.play(SoundKind::Coin);
    EXPECT_EQ(mixer.voices(), 0u) << "nothing is kept to play later";

    mixer.setOn(true);
    std::vector<int16_t> back(40);
    mixer.mix(back);
    EXPECT_LT(std::abs(back[0]), 100) << "fades in";
    EXPECT_NE(back[39], 0);
}

TEST(AppSound, PlayerOpensADeviceAndStaysSilentWithoutOne) {
    Log log;
    log.setEcho(false);
    {
        AudioDriver driver("dummy");
        SoundPlayer player(log);
        ASSERT_TRUE(player.available()) << (log.entries().empty() ? "" : log.entries().back().text);
        player.setOn(false);
        player.play(SoundKind::Fanfare);
        EXPECT_EQ(player.voices(), 0u) << "switched off";
        player.setOn(true);
    }
    EXPECT_TRUE(log.entries().empty());
    {
        AudioDriver driver("no-such-driver");
        SoundPlayer player(log);
        EXPECT_FALSE(player.available());
        player.play(SoundKind::Coin);
        player.setOn(true);
        EXPECT_EQ(player.voices(), 0u);
    }
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].text.rfind("No sound: ", 0), 0u) << log.entries()[0].text;
}

// Pulses given in a frame make the screen's edges glow, fading out over PULSE_SECONDS of unscaled time.
TEST_F(AppHapticStandIn, PulsesShowAsAGlowThatFades) {
    test::Game& g = launch();
    HapticStandIn pulse(*g.rt);
    g.step();
    pulse.afterTick();
    EXPECT_EQ(pulse.strength(), 0.0f);

    Haptics::light(*g.rt);
    Haptics::success(*g.rt);
    g.step();
    pulse.afterTick();
    EXPECT_EQ(pulse.strength(), 1.0f);
    FrameScene frame;
    pulse.addOverlay(frame);
    ASSERT_EQ(frame.ui.size(), 1u);
    EXPECT_EQ(frame.ui[0].rect.size, (Vector2{LOGICAL_WIDTH, LOGICAL_HEIGHT}));
    EXPECT_EQ(frame.ui[0].rect.color, HapticStandIn::tintOf(HapticKind::Success)) << "the latest pulse's tint";
    EXPECT_EQ(frame.ui[0].sprite, EDGE_GLOW_SPRITE) << "round the edges, not over the whole view";

    // 0.18 s is 10.8 frames: still showing after 10, gone after 11.
    g.step(10);
    EXPECT_GT(pulse.strength(), 0.0f);
    g.step();
    EXPECT_EQ(pulse.strength(), 0.0f);
    frame.clear();
    pulse.addOverlay(frame);
    EXPECT_TRUE(frame.ui.empty());
}

// Pulses sound in order (a success while the braid is painted is the brush's swish); coins
// added chime, at most once per COIN_GAP_SECONDS, coins spent do not; crossing the finish line
// plays the fanfare once.
TEST_F(AppSoundCues, PulsesCoinsAndTheFinishSound) {
    test::Game& g = launch();
    RecordedSound sound;
    SoundCues cues(*g.rt, sound);
    g.step();
    cues.afterTick();
    EXPECT_TRUE(sound.played.empty()) << "nothing happened yet";
    EXPECT_EQ(sound.switched, std::vector<bool>{true});

    Haptics::light(*g.rt);
    Haptics::success(*g.rt);
    Haptics::failure(*g.rt);
    Haptics::medium(*g.rt);
    g.step();
    cues.afterTick();
    EXPECT_EQ(sound.played,
              (std::vector<SoundKind>{SoundKind::Tick, SoundKind::GateUp, SoundKind::GateDown, SoundKind::Swish}));
    EXPECT_EQ(SoundCues::soundOf(HapticKind::Success, true), SoundKind::Swish);

    sound.played.clear();
    g.manager()->addCoins(25);
    g.step();
    cues.afterTick();
    g.manager()->addCoins(5);   // the next frame: too soon for another chime
    g.step();
    cues.afterTick();
    g.manager()->addCoins(-10);
    g.step(10);
    cues.afterTick();
    g.manager()->addCoins(5);
    g.step();
    cues.afterTick();
    EXPECT_EQ(sound.played, (std::vector<SoundKind>{SoundKind::Coin, SoundKind::Coin}));

    sound.played.clear();
    auto line = g.rt->findObjectOfType<FinishStarter>();
    auto runner = g.rt->findObjectOfType<PlayerController>();
    ASSERT_TRUE(line && runner);
    const float finishZ = line->transform().position().z;
    for (float z : {finishZ - 1, finishZ + 0.5f, finishZ + 1}) {
        Vector3 at = runner->transform().position();
        at.z = z;
        runner->transform().setPosition(at);
        cues.afterTick();
    }
    EXPECT_EQ(std::count(sound.played.begin(), sound.played.end(), SoundKind::Fanfare), 1);
}

// "soundOn" 0 switches the output off and nothing plays, the music neither; 1 switches it on.
TEST_F(AppSoundCues, SoundOnZeroPlaysNothing) {
    test::Game& g = launch();
    RecordedSound sound;
    SoundCues cues(*g.rt, sound);
    g.rt->store().setInt(SOUND_ON_KEY, 0);
    Haptics::success(*g.rt);
    g.manager()->addCoins(25);
    g.step();
    cues.afterTick();
    EXPECT_TRUE(sound.played.empty());
    EXPECT_EQ(sound.switched, std::vector<bool>{false});

    g.rt->store().setInt(SOUND_ON_KEY, 1);
    Haptics::failure(*g.rt);
    g.step();
    cues.afterTick();
    EXPECT_EQ(sound.switched, (std::vector<bool>{false, true}));
    EXPECT_EQ(sound.played, std::vector<SoundKind>{SoundKind::GateDown});
}

// Only a window that is not muted asks for an audio device; without one it plays on silently,
// saying so once. Headless runs never ask.
TEST(AppSound, OnlyAnUnmutedWindowOpensAudio) {
    AudioDriver noDevice("no-such-driver");
    test::ScreenlessWindow window;
    EXPECT_EQ(count(gameErrors({}), "No sound: "), 1);
    EXPECT_EQ(count(gameErrors({"--mute"}), "No sound: "), 0);
    EXPECT_EQ(count(gameErrors({"--headless"}), "No sound: "), 0);
}
