#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/render/FrameScene.h"
#include "app/render/Gl.h"
#include "app/render/RenderTarget.h"
#include "app/render/RenderThread.h"
#include "platform/core/Log.h"

using namespace velmora;
using namespace velmora::app;

namespace {

// A few frames with something of every kind the renderer draws, each unlike the one before.
std::vector<FrameScene> someFrames() {
    auto statics = std::make_shared<const std::vector<WorldPrimitive>>(std::vector<WorldPrimitive>{
        {PrimitiveShape::Box, {1, 1, 1}, Pose{{-2, -1, 8}, Quaternion::identity()}, Color{0.2f, 0.6f, 0.2f, 1}}});
    std::vector<FrameScene> frames;
    for (int i = 0; i < 3; ++i) {
        FrameScene s;
        s.hasCamera = true;
        s.camera = CameraView{{0, 0, 0}, Quaternion::euler(0, static_cast<float>(i) * 4, 0), 60};
        s.background = Color{0.1f * static_cast<float>(i), 0.3f, 0.9f, 1};
        s.primitives.push_back({PrimitiveShape::Sphere,
                                {1, 1, 1},
                                Pose{{0.5f * static_cast<float>(i), 0, 6}, Quaternion::identity()},
                                Color{1, 0.2f, 0.1f, 1}});
        s.primitives.push_back(
            {PrimitiveShape::Quad, {3, 3, 0}, Pose{{0, 0, 9}, Quaternion::identity()}, Color{1, 1, 0, 0.5f}});
        s.staticScenery = {statics};
        WorldTube tube;
        tube.points = {{1, -1, 5}, {1.5f, 0, 5}, {1.5f, 1, 5.5f}};
        tube.plaited = true;
        tube.color = Color{0.5f, 0.3f, 0.1f, 1};
        s.tubes.push_back(tube);
        s.labels.push_back({{-1, 1, 7}, "x" + std::to_string(i + 2), 0.5f, Color::white()});
        UiItem caption;
        caption.hasRect = true;
        caption.rect = UiRect{{540, 1700}, {600, 120}, Color{0, 0, 0, 0.6f}};
        caption.hasText = true;
        caption.text = UiText{{540, 1700}, {600, 120}, "LEVEL " + std::to_string(i + 1), 48, Color::white()};
        s.ui.push_back(caption);
        frames.push_back(std::move(s));
    }
    return frames;
}

std::vector<Uint8> bytesOf(const SDL_Surface* s) {
    if (!s) return {};
    const auto* p = static_cast<const Uint8*>(s->pixels);
    return {p, p + static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h)};
}

// A target without GL that notes which threads use its context, or fails as told.
class NoteTakingTarget final : public RenderTarget {
public:
    enum class Take { Works, Fails, Throws };
    explicit NoteTakingTarget(Take take) : _take(take) {}
    void present() override {}
    bool isWindow() const override { return false; }
    SDL_Point windowSize() const override { return {1, 1}; }
    void releaseContext() override { releasedOn = std::this_thread::get_id(); }
    bool takeContext(std::string& error) override {
        takenOn = std::this_thread::get_id();
        if (_take == Take::Throws) throw std::runtime_error("the context was lost");
        error = "no context to take";
        return _take == Take::Works;
    }
    void closeContext() override { closedOn = std::this_thread::get_id(); }

    std::thread::id releasedOn, takenOn, closedOn;

private:
    Take _take;
};

// someFrames() drawn inline, one picture each, with the triangles of each.
struct InlinePictures {
    std::vector<std::vector<Uint8>> pictures;
    std::vector<int> triangles;
};

InlinePictures drawnInline(Log& log) {
    std::string error;
    auto target = openHeadless(270, 480, 0, error);
    if (!target) ADD_FAILURE() << error;
    InlinePictures out;
    if (!target) return out;
    // Each frame finished as soon as it is handed over: drawn on the caller at once.
    RenderThread painter(*target, log, RenderThread::Mode::Deferred);
    EXPECT_TRUE(painter.ready());
    for (FrameScene& f : someFrames()) {
        painter.submit(f);
        out.triangles.push_back(painter.finish().triangles);
        out.pictures.push_back(bytesOf(painter.capture()));
    }
    return out;
}

// What the bound framebuffer holds now, top row first, read without asking the painter (which
// would draw what it holds first). Only for a context current on the caller.
std::vector<Uint8> framebufferNow(int width, int height) {
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<Uint8> rows(row * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    std::vector<Uint8> picture(rows.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * row), row,
                    picture.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
    return picture;
}

}  // namespace

// The frames drawn on the render thread, and those drawn later on the caller, are the very pixels
// drawn inline, frame by frame; a frame once handed over is not changed by what the caller then does
// with its own scene before it is drawn.
TEST(AppRenderThread, DrawsTheSamePicturesAsInlineAndKeepsWhatWasHandedOver) {
    SdlSession sdl{false};
    Log log;
    log.setEcho(false);
    const InlinePictures expected = drawnInline(log);
    ASSERT_EQ(expected.pictures.size(), 3u);
    for (const RenderThread::Mode mode : {RenderThread::Mode::Threaded, RenderThread::Mode::Deferred}) {
        SCOPED_TRACE(mode == RenderThread::Mode::Threaded ? "threaded" : "deferred");
        std::string error;
        auto target = openHeadless(270, 480, 0, error);
        ASSERT_TRUE(target) << error;
        RenderThread painter(*target, log, mode);
        ASSERT_TRUE(painter.ready());
        std::vector<FrameScene> frames = someFrames();
        for (size_t i = 0; i < frames.size(); ++i) {
            FrameScene scene = frames[i];
            painter.submit(scene);
            // What the caller gets back is its own to refill while the frame is drawn.
            scene.clear();
            scene.primitives.push_back(
                {PrimitiveShape::Box, {50, 50, 1}, Pose{{0, 0, 3}, Quaternion::identity()}, Color::white()});
            painter.drawHandedOver();
            EXPECT_EQ(painter.finish().triangles, expected.triangles[i]) << "frame " << i;
            const std::vector<Uint8> drawn = bytesOf(painter.capture());
            ASSERT_FALSE(drawn.empty());
            EXPECT_TRUE(drawn == expected.pictures[i]) << "frame " << i << " differs from the one drawn inline";
        }
    }
    EXPECT_GT(expected.triangles[0], 0);
    EXPECT_EQ(log.count(LogLevel::Error) + log.count(LogLevel::Warning), 0);
}

// Deferred, a frame handed over is drawn when the caller's next frame starts, not before, so that the
// caller's step runs while the GPU draws it; handing over the next frame, or asking what was drawn,
// draws the one waiting first, so none is skipped.
TEST(AppRenderThread, DeferredDrawsAFrameWhenTheNextOneStarts) {
    SdlSession sdl{false};
    Log log;
    log.setEcho(false);
    const InlinePictures expected = drawnInline(log);
    ASSERT_EQ(expected.pictures.size(), 3u);
    std::string error;
    auto target = openHeadless(270, 480, 0, error);
    ASSERT_TRUE(target) << error;
    RenderThread painter(*target, log, RenderThread::Mode::Deferred);
    ASSERT_TRUE(painter.ready());
    std::vector<FrameScene> frames = someFrames();
    const std::vector<Uint8> blank = framebufferNow(270, 480);
    ASSERT_NE(blank, expected.pictures[0]);

    painter.submit(frames[0]);
    EXPECT_EQ(framebufferNow(270, 480), blank) << "drawn as soon as it was handed over";
    painter.drawHandedOver();
    EXPECT_EQ(framebufferNow(270, 480), expected.pictures[0]);
    painter.drawHandedOver();
    EXPECT_EQ(painter.finish().triangles, expected.triangles[0]);

    painter.submit(frames[1]);
    EXPECT_EQ(framebufferNow(270, 480), expected.pictures[0]);
    painter.submit(frames[2]);
    EXPECT_EQ(framebufferNow(270, 480), expected.pictures[1]) << "the frame waiting was not drawn first";
    EXPECT_EQ(painter.finish().triangles, expected.triangles[2]);
    EXPECT_EQ(framebufferNow(270, 480), expected.pictures[2]);
    EXPECT_EQ(log.count(LogLevel::Error) + log.count(LogLevel::Warning), 0);
}

// Shutting down with a frame still being drawn waits for it and closes the context where it lived;
// the target can then go.
TEST(AppRenderThread, StopsCleanlyWithAFrameInFlight) {
    SdlSession sdl{false};
    Log log;
    log.setEcho(false);
    std::string error;
    auto target = openHeadless(540, 960, 4, error);
    ASSERT_TRUE(target) << error;
    {
        RenderThread painter(*target, log, RenderThread::Mode::Threaded);
        FrameScene frame = someFrames()[0];
        painter.submit(frame);
    }
    target.reset();
    EXPECT_EQ(log.count(LogLevel::Error), 0);

    NoteTakingTarget noted(NoteTakingTarget::Take::Fails);
    {
        RenderThread painter(noted, log, RenderThread::Mode::Threaded);
    }
    EXPECT_EQ(noted.releasedOn, std::this_thread::get_id());
    EXPECT_NE(noted.takenOn, std::this_thread::get_id());
    EXPECT_EQ(noted.closedOn, noted.takenOn) << "the context is closed on the thread that took it";
}

// What goes wrong on the render thread is told on the caller's: a context that cannot be taken in
// its log, an exception thrown there thrown again from the caller's call; a font that is missing
// is logged as inline.
TEST(AppRenderThread, ErrorsOnTheRenderThreadReachTheCaller) {
    SdlSession sdl{false};
    Log log;
    log.setEcho(false);
    {
        NoteTakingTarget failing(NoteTakingTarget::Take::Fails);
        RenderThread painter(failing, log, RenderThread::Mode::Threaded);
        EXPECT_FALSE(painter.ready());
        EXPECT_TRUE(log.contains("Nothing is drawn: no context to take")) << log.entries().size();
        FrameScene frame = someFrames()[0];
        painter.submit(frame);
        EXPECT_EQ(painter.finish().triangles, 0);
        EXPECT_EQ(painter.capture(), nullptr);
    }
    NoteTakingTarget throwing(NoteTakingTarget::Take::Throws);
    EXPECT_THROW((RenderThread{throwing, log, RenderThread::Mode::Threaded}), std::runtime_error);
    EXPECT_EQ(throwing.closedOn, throwing.takenOn);

    std::string error;
    auto target = openHeadless(270, 480, 0, error);
    ASSERT_TRUE(target) << error;
    log.clear();
    RenderThread painter(*target, log, RenderThread::Mode::Threaded, "/no/such/font.ttf");
    FrameScene frame = someFrames()[0];
    painter.submit(frame);
    painter.finish();
    EXPECT_TRUE(log.contains("cannot open the font '/no/such/font.ttf'"));
}
