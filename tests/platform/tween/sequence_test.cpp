/*
 * Builds timelines of tweens, gaps and callbacks, advances the runtime a set number of frames, and
 * compares values, handles and recorded events with frames worked out by hand. The expected
 * numbers rest on steps of 1/60 s, so 0.5 s is 30 frames. Callbacks write labels stamped with a
 * frame into one shared list, counted from `made`, so a test must set `made` just before it builds
 * a sequence whose stamps it compares.
 */
#include "support/Fixture.h"

#include <string>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

using namespace velmora;
using namespace velmora::test;

namespace {

class SequenceTest : public RuntimeTest {
protected:
    // Filled in call order, so comparing the whole list checks the order of callbacks within a
    // frame as well as their frames.
    std::vector<std::string> events;
    // Frames are counted from the frame the sequence was made in.
    int made = 0;

    void note(const std::string& what) { events.push_back(what + "@" + std::to_string(Time::frameCount(rt) - made)); }
    // The label is copied into the lambda because the string passed in may be gone by the time a
    // later frame runs the callback.
    auto noter(const std::string& what) {
        return [this, what] { note(what); };
    }
    // Holds `v` by reference, so the variable must outlive the tween. With linear easing the value
    // is simply the elapsed fraction, which lets tests predict it at any frame.
    Tween floatTween(float& v, float to, float duration) {
        return tween::to(rt, [&v] { return v; }, [&v](float x) { v = x; }, to, duration).setEase(Ease::Linear);
    }
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbacksRunInTimelineOrder) {
    float a = 0, b = 0, c = 0;
    made = Time::frameCount(rt);
    Sequence s = tween::sequence(rt);
    // Tween a fills 0 to 0.5 s and b, joined to it, 0 to 0.25 s. The interval moves the end to
    // 0.75 s, where the callback sits. The inserted c runs from 0.1 to 0.3 s, inside that span, so
    // it adds nothing to the duration.
    s.append(floatTween(a, 1, 0.5f).onComplete(noter("a")))
        .join(floatTween(b, 1, 0.25f).onComplete(noter("b")))
        .appendInterval(0.25f)
        .appendCallback(noter("callback"))
        .insert(0.1f, floatTween(c, 1, 0.2f).onComplete(noter("c")))
        .insertCallback(0, noter("at zero"))
        .onComplete(noter("sequence"));
    EXPECT_FLOAT_EQ(s.duration(), 0.75f);
    step(1);
    EXPECT_NEAR(a, 1.0f / 30, 1e-4);   // the joined tweens start together
    EXPECT_NEAR(b, 1.0f / 15, 1e-4);
    EXPECT_EQ(c, 0);                   // inserted at 0.1 s: not yet
    step(60);
    // Each frame is the end time times 60: c ends at 0.3 s, so 18. In frame 45 the callback placed
    // at the very end still comes before the sequence's own onComplete.
    EXPECT_EQ(events, (Events{"at zero@1", "b@15", "c@18", "a@30", "callback@45", "sequence@45"}));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 1);
    EXPECT_FALSE(s.active());
}

TEST_F(SequenceTest, EachStepStartsFromWhereThePreviousOneLeftTheValue) {
    auto& o = object();
    Sequence s = tween::sequence(rt);
    s.append(tween::moveX(rt, o.transform(), 5, 0.5f).setEase(Ease::Linear))
        .append(tween::moveX(rt, o.transform(), 10, 0.5f).setEase(Ease::Linear));
    // Frame 45 is 0.75 s, halfway through the second tween: 5 + (10 - 5) * 0.5 = 7.5. Had that
    // tween taken its start at creation, x would be 5 here.
    step(45);
    EXPECT_NEAR(o.transform().position().x, 7.5f, 1e-3);
    step(15);
    EXPECT_NEAR(o.transform().position().x, 10, 1e-4);
}

TEST_F(SequenceTest, ATweenInASequenceIsDrivenOnlyByIt) {
    float v = 0;
    Tween t = floatTween(v, 1, 0.5f);
    // The tween occupies 0.5 to 1 s of the sequence, so it is untouched at frame 30, half done at
    // frame 45 and finished at frame 60. Until its turn comes it must still count as active.
    Sequence s = tween::sequence(rt).insert(0.5f, t).setUnscaled();
    Time::setTimeScale(rt, 0);   // the tween alone would freeze; the unscaled sequence drives it
    step(30);
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(t.active());
    step(15);
    EXPECT_NEAR(v, 0.5f, 1e-4);
    step(15);
    EXPECT_EQ(v, 1);
    EXPECT_FALSE(t.active());
    EXPECT_FALSE(s.active());
    Time::setTimeScale(rt, 1);
}

TEST_F(SequenceTest, TheSequenceEaseShapesItsWholeTimeline) {
    float v = 0;
    int callbackFrame = -1;
    made = Time::frameCount(rt);
    // The tween inside is linear and 1 s long, so `v` equals the eased time of the sequence. At
    // frame 30 progress is 0.5, and 0.5 squared is 0.25, which is also where the callback was
    // inserted.
    tween::sequence(rt)
        .append(floatTween(v, 1, 1))
        .insertCallback(0.25f, [&] { callbackFrame = Time::frameCount(rt) - made; })
        .setEase(Ease::InQuad);
    step(30);
    EXPECT_NEAR(v, 0.25f, 1e-3);       // InQuad(0.5)
    EXPECT_EQ(callbackFrame, 30);      // eased time 0.25 is reached at half the real time
    step(30);
    EXPECT_EQ(v, 1);
}

TEST_F(SequenceTest, EmptySequenceAndTimeZeroCallbacksRunOnTheFirstAdvance) {
    made = Time::frameCount(rt);
    tween::sequence(rt).onComplete(noter("empty done"));
    // A lone callback gives a timeline of zero length, which must still run the callback before it
    // completes.
    tween::sequence(rt).appendCallback(noter("callback")).onComplete(noter("callback done"));
    EXPECT_TRUE(events.empty());   // not in the frame they were made
    step(1);
    EXPECT_EQ(events, (Events{"empty done@1", "callback@1", "callback done@1"}));
}

TEST_F(SequenceTest, EndlessLoopsRestartFromTheValuesOfTheFirstStart) {
    // A pointer that presses, slides, releases and rests: 2.5 s per loop.
    auto& pointer = object("Pointer");
    pointer.transform().setPosition({0, 3, 0});
    made = Time::frameCount(rt);
    int completes = 0, loopStarts = 0;
    Sequence s = tween::sequence(rt);
    // The parts add up to 0.5 + 1 + 0.5 + 0.5 = 2.5 s, or 150 frames. The callback at time 0
    // counts loop starts, the first included.
    s.insertCallback(0, [&] { ++loopStarts; })
        .append(tween::scale(rt, pointer.transform(), 0.8f, 0.5f))
        .append(tween::move(rt, pointer.transform(), {0, -3, 0}, 1))
        .append(tween::scale(rt, pointer.transform(), 1.0f, 0.5f))
        .appendInterval(0.5f)
        .setLoops(-1)
        .setUnscaled()
        .onComplete([&] { ++completes; });
    // Frame 149 falls in the closing interval, which begins at frame 120, so both the move and the
    // second scale have reached their ends.
    step(149);
    EXPECT_NEAR(pointer.transform().position().y, -3, 1e-4);
    EXPECT_NEAR(pointer.transform().localScale().x, 1, 1e-4);
    step(1);   // frame 150: the loop ends and the next one begins where the first began
    EXPECT_NEAR(pointer.transform().position().y, 3, 1e-4);
    EXPECT_NEAR(pointer.transform().localScale().x, 1, 1e-3);
    // Frame 180 is 0.5 s into the second loop: the first scale has just ended and the move has yet
    // to shift y.
    step(30);
    EXPECT_NEAR(pointer.transform().localScale().x, 0.8f, 1e-4);
    EXPECT_NEAR(pointer.transform().position().y, 3, 1e-4);
    step(300 - 180);
    EXPECT_EQ(loopStarts, 3);   // frames 1, 150 and 300
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(s.active());
    s.kill();
    EXPECT_FALSE(s.active());
}

TEST_F(SequenceTest, FiniteLoopsCompleteOnceAfterTheLast) {
    float v = 0;
    int completes = -1, updates = 0;
    made = Time::frameCount(rt);
    // Three loops of 30 frames end at frame 90, and onComplete stores that frame once instead of
    // running at each loop end.
    tween::sequence(rt).append(floatTween(v, 1, 0.5f).onUpdate([&] { ++updates; })).setLoops(3).onComplete([&] {
        completes = Time::frameCount(rt) - made;
    });
    step(100);
    EXPECT_EQ(completes, 90);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(updates, 90 + 2);   // one extra update per restart, at the start of the next loop
}

TEST_F(SequenceTest, KillWithoutCompletingSkipsWhatIsLeft) {
    float a = 0, b = 0;
    Tween second = floatTween(b, 1, 0.5f);
    Sequence s = tween::sequence(rt);
    s.append(floatTween(a, 1, 0.5f)).append(second).appendCallback(noter("last")).onComplete(noter("done"));
    // At frame 45 the first tween is done and the second is halfway. Killing the sequence here
    // must also end the tween it holds, hence the check on `second`.
    step(45);
    s.kill();
    step(60);
    EXPECT_EQ(a, 1);
    EXPECT_NEAR(b, 0.5f, 1e-4);   // stays where it was
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(second.active());

    // The first half left 1 and 0.5 behind, so the variables go back to 0 for the jump to the end
    // to be visible.
    a = b = 0;
    events.clear();
    made = Time::frameCount(rt);
    Sequence t = tween::sequence(rt);
    t.append(floatTween(a, 1, 0.5f))
        .append(floatTween(b, 2, 0.5f))
        .appendCallback(noter("last"))
        .onComplete(noter("done"));
    step(10);
    // Killing with true plays out the rest at once: both tweens reach their targets, including the
    // one that had not begun, then the callback and onComplete run, all stamped with frame 10.
    t.kill(true);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(events, (Events{"last@10", "done@10"}));
}

TEST_F(SequenceTest, ASequenceDiesSilentlyWhenATweenItStillHasToRunLosesItsTarget) {
    auto& part = object("Part");
    bool hidden = false;
    Sequence s = tween::sequence(rt);
    s.join(tween::scale(rt, part.transform(), 0.0f, 0.5f))
        .appendCallback([&] { hidden = true; })
        .onComplete(noter("done"));
    // The scale lasts 30 frames, so after 10 the sequence still needs the object that is about to
    // be destroyed.
    step(10);
    rt.destroy(part);
    step(60);
    EXPECT_FALSE(hidden);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(s.active());

    // A target that goes after its own tween has finished does not end the sequence.
    auto& coin = object("Coin");
    made = Time::frameCount(rt);
    Sequence fly = tween::sequence(rt);
    // The move ends at frame 15, where the callback destroys its target. Only the interval is
    // left, so the sequence completes at frame 30.
    fly.append(tween::move(rt, coin.transform(), {1, 1, 1}, 0.25f))
        .appendCallback([&] { rt.destroy(coin); })
        .appendInterval(0.25f)
        .onComplete(noter("coin done"));
    step(40);
    EXPECT_EQ(events, (Events{"coin done@30"}));
}

TEST_F(SequenceTest, CallbacksMayKillTheSequenceOrStartOthers) {
    // Declared ahead of the assignment because the callback captures it by reference and needs the
    // finished handle when it runs.
    Sequence s;
    float v = 0;
    s = tween::sequence(rt);
    // The callback sits at time 0, so the kill happens in the first advance, before the tween that
    // starts at the same time can write `v`.
    s.appendCallback([&] { s.kill(); }).append(floatTween(v, 1, 0.5f)).appendCallback(noter("never"));
    step(60);
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(events.empty());

    made = Time::frameCount(rt);
    tween::sequence(rt).appendInterval(0.25f).appendCallback([&] {
        note("outer");
        // Made in frame 15 and first advanced in frame 16, so its 15 frames end at frame 30.
        tween::sequence(rt).appendInterval(0.25f).appendCallback(noter("inner"));
    });
    step(40);
    EXPECT_EQ(events, (Events{"outer@15", "inner@30"}));
}

TEST_F(SequenceTest, NestedSequencesPlayInOrder) {
    float a = 0, b = 0;
    made = Time::frameCount(rt);
    Sequence inner = tween::sequence(rt);
    inner.append(floatTween(a, 1, 0.25f)).appendCallback(noter("inner end"));
    // The inner sequence takes one slot of its own length, 0.25 to 0.5 s, and its callback at the
    // very end runs at frame 30. Tween b follows from there to frame 45.
    tween::sequence(rt)
        .appendInterval(0.25f)
        .append(inner)
        .append(floatTween(b, 1, 0.25f))
        .onComplete(noter("outer end"));
    step(30);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    step(15);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(events, (Events{"inner end@30", "outer end@45"}));
}

TEST_F(SequenceTest, TimelineMistakesAreRefusedWithAWarning) {
    float v = 0;
    Tween t = floatTween(v, 1, 0.5f);
    Sequence first = tween::sequence(rt).append(t);
    // The refused tween takes no room on the timeline, so `second` stays at zero length.
    Sequence second = tween::sequence(rt).append(t);
    EXPECT_EQ(warnings("Sequence.append: the tween already belongs to a sequence"), 1);
    EXPECT_FLOAT_EQ(second.duration(), 0);

    first.append(first);
    EXPECT_EQ(warnings("a sequence cannot hold itself"), 1);
    // This append is accepted and puts `first` inside `second`. The next line would close a circle
    // between the two, so it must be refused.
    second.append(first);
    first.append(second);
    EXPECT_EQ(warnings("the tween holds this sequence"), 1);

    Tween dead = floatTween(v, 1, 0.5f);
    dead.kill();
    first.join(dead);
    EXPECT_EQ(warnings("Sequence.join: the tween is not active"), 1);

    Sequence started = tween::sequence(rt).appendInterval(1);
    // One advance is enough to count as started. Both additions below are then refused, with one
    // warning each.
    step(1);
    started.appendCallback([] {}).append(floatTween(v, 1, 1));
    EXPECT_EQ(warnings("the sequence has already started"), 2);
    started.appendCallback({});
    EXPECT_EQ(warnings("the callback is empty"), 1);
    started.setLoops(0);
    EXPECT_EQ(warnings("Sequence.setLoops: 0 is not a loop count"), 1);
    tween::sequence(rt).insert(-1, floatTween(v, 1, 1)).appendInterval(-3);
    EXPECT_EQ(warnings("Sequence.insert: the time is not a number of seconds >= 0"), 1);
    EXPECT_EQ(warnings("Sequence.appendInterval: -3"), 1);
    // Plays out what is left, so that an error caused by a refused call in a later frame would be
    // counted too.
    step(120);
    EXPECT_EQ(errors(), 0);
}
