#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/HapticStandIn.h"
#include "app/ScreenPulse.h"
#include "app/Sound.h"
#include "platform/core/Log.h"
#include "platform/services/Haptics.h"
#include "platform/storage/StorageTestSupport.h"
#include "run/RunFixture.h"
#include "support/Environment.h"
#include "support/RunVelmora.h"

using namespace velmora;
using namespace velmora::app;

namespace {

struct SoundCase {
    SoundKind kind;
    double seconds;
};
const SoundCase SOUND_CASES[] = {{SoundKind::Light, 0.045},
                                 {SoundKind::Medium, 0.09},
                                 {SoundKind::Success, 0.25},
                                 {SoundKind::Failure, 0.28},
                                 {SoundKind::Coin, 0.2}};

class RecordedSound : public SoundOutput {
public:
    std::vector<SoundKind> played;
    void play(SoundKind kind) override { played.push_back(kind); }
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

class AppHapticStandIn : public test::RunTest {};

}  // namespace

// Each kind is its own short sound, loud enough to hear, starting and ending at silence (a
// sound cut off mid-wave clicks).
TEST(AppSound, EachKindIsAShortDistinctSoundWithoutClicks) {
    std::vector<std::vector<int16_t>> made;
    for (const SoundCase& c : SOUND_CASES) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const std::vector<int16_t> s = synthesize(c.kind, 44100);
        EXPECT_NEAR(static_cast<double>(s.size()) / 44100, c.seconds, 0.002);
        int peak = 0;
        for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_LE(peak, static_cast<int>(SOUND_PEAK * 32767) + 1);
        EXPECT_GT(peak, static_cast<int>(SOUND_PEAK * 32767 * 0.5));
        ASSERT_FALSE(s.empty());
        EXPECT_LT(std::abs(static_cast<int>(s.front())), 400);
        EXPECT_EQ(s.back(), 0);
        for (const auto& other : made) EXPECT_NE(s, other);
        made.push_back(s);
    }
    EXPECT_EQ(synthesize(SoundKind::Coin, 22050).size(), synthesize(SoundKind::Coin, 44100).size() / 2);
}

TEST(AppSound, PlayerQueuesOnADeviceAndStaysSilentWithoutOne) {
    Log log;
    log.setEcho(false);
    {
        AudioDriver driver("dummy");
        SoundPlayer player(log);
        ASSERT_TRUE(player.available()) << (log.entries().empty() ? "" : log.entries().back().text);
        player.play(SoundKind::Coin);
        EXPECT_GT(player.queuedBytes(), 0u);
        // A burst of sounds does not pile up behind the game.
        for (int i = 0; i < 50; ++i) player.play(SoundKind::Success);
        EXPECT_LT(player.queuedBytes(), (SoundPlayer::MAX_BACKLOG_SECONDS + 0.3) * 44100 * 2);
    }
    EXPECT_TRUE(log.entries().empty());
    {
        AudioDriver driver("no-such-driver");
        SoundPlayer player(log);
        EXPECT_FALSE(player.available());
        player.play(SoundKind::Coin);
        EXPECT_EQ(player.queuedBytes(), 0u);
    }
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].text.rfind("No sound: ", 0), 0u) << log.entries()[0].text;
}

// Pulses given in a frame sound in order and make the screen's edges glow, fading out over
// PULSE_SECONDS of unscaled time; coins added sound once, coins spent do not.
TEST_F(AppHapticStandIn, PulsesShowAndSoundAndCoinsAddedSound) {
    test::Game& g = launch();
    RecordedSound sound;
    HapticStandIn pulse(*g.rt, &sound);
    g.step();
    pulse.afterTick();
    EXPECT_TRUE(sound.played.empty()) << "nothing happened yet";
    EXPECT_EQ(pulse.strength(), 0.0f);

    Haptics::light();
    Haptics::success();
    g.step();
    pulse.afterTick();
    EXPECT_EQ(sound.played, (std::vector<SoundKind>{SoundKind::Light, SoundKind::Success}));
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

    sound.played.clear();
    g.manager()->addCoins(25);
    g.step();
    pulse.afterTick();
    g.manager()->addCoins(-10);
    g.step();
    pulse.afterTick();
    EXPECT_EQ(sound.played, std::vector<SoundKind>{SoundKind::Coin});

    // Muted: the tint still shows.
    HapticStandIn silent(*g.rt, nullptr);
    Haptics::failure();
    g.step();
    silent.afterTick();
    EXPECT_EQ(silent.strength(), 1.0f);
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
