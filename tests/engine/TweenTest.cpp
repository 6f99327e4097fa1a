// Tweens stepped in 1/60 s frames as the frame loop does: values at chosen times, delays,
// loops in both modes, sequences and the callbacks that game code chains on.
#include "engine/TweenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Platform;

// Steps a TweenManager by hand and compares the animated values with results worked out from the
// easing formulas. The fixture's MoveX animates its field x through a getter and a setter, and the
// returned tween takes further settings by chaining. Frames then advances the manager in equal
// steps, so 60 frames make one second. Sequences place tweens, pauses and callbacks on a single
// timeline, and the log records the order in which callbacks ran.
constexpr float FRAME = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) tweens.Update(FRAME);
    }
    // The target is absolute unless the tween is made relative, and the start is read from x
    // through the getter when the tween begins, not when it is created.
    Tweener<float>& MoveX(float to, float duration) {
        return tweens.To<float>([this] { return x; }, [this](const float& v) { x = v; }, to, duration);
    }
    TweenManager tweens;
    float x = 0.0f;
    std::vector<std::string> log;
};

TEST_F(TweenTest, ValueAtChosenTimesPerEase) {
    struct Case {
        Ease ease;
        int frames;
        float expected;
    };
    // 0..10 over 1 s; 30 frames is half-way.
    const Case cases[] = {{Ease::LINEAR, 30, 5.0f},         {Ease::OUT_QUAD, 30, 7.5f},
                          {Ease::IN_QUAD, 30, 2.5f},        {Ease::OUT_QUINT, 30, 9.6875f},
                          {Ease::OUT_BACK, 30, 10.876975f}, {Ease::IN_OUT_QUAD, 15, 1.25f},
                          {Ease::OUT_SINE, 60, 10.0f}};
    for (const Case& c : cases) {
        x = 0.0f;
        MoveX(10.0f, 1.0f).SetEase(c.ease);
        Frames(c.frames);
        EXPECT_NEAR(x, c.expected, 1e-3f) << static_cast<int>(c.ease);
        tweens.KillAll();
        // A step of no time gives the manager an Update after the kill, so the next case starts
        // afresh without any time passing.
        tweens.Update(0.0f);
    }
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndEndsExactlyOnTime) {
    int completions = 0;
    MoveX(8.0f, 0.8f).OnComplete([&] { ++completions; });
    Frames(12);  // 0.2 s of 0.8: out-quad gives 1 - 0.75^2
    EXPECT_NEAR(x, 8.0f * 0.4375f, 1e-4f);
    Frames(36);  // 48 frames = 0.8 s exactly
    // Compared exactly: the last step must set the target itself, not a value that carries the
    // rounding of 48 additions.
    EXPECT_EQ(x, 8.0f);
    EXPECT_EQ(completions, 1);
    Frames(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, DelayWaitsAndStartValueIsReadWhenItEnds) {
    MoveX(10.0f, 1.0f).SetEase(Ease::LINEAR).SetDelay(0.5f);
    Frames(15);
    x = 2.0f;  // changed during the delay: the tween starts from here
    Frames(15);
    EXPECT_NEAR(x, 2.0f, 1e-4f);
    Frames(30);
    // Half-way from 2 to 10, since the target stays 10 although the start has changed.
    EXPECT_NEAR(x, 6.0f, 1e-4f);
}

TEST_F(TweenTest, RelativeAndFromValues) {
    x = 3.0f;
    // A relative target is added to the start value: 3 + 5 = 8.
    MoveX(5.0f, 1.0f).SetRelative().SetEase(Ease::LINEAR);
    Frames(60);
    EXPECT_EQ(x, 8.0f);
    float v = -1.0f;
    tweens.Value(0.0f, 1.0f, 1.0f, [&](float value) { v = value; }).SetEase(Ease::LINEAR).From(0.5f);
    Frames(45);
    EXPECT_NEAR(v, 0.875f, 1e-4f);  // From after SetEase still takes: 0.5 + 0.75 * 0.5
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    struct Case {
        LoopType type;
        int frames;
        float expected;
    };
    // Linear 0..10 over 1 s, 3 cycles.
    const Case cases[] = {{LoopType::RESTART, 90, 5.0f},  {LoopType::YOYO, 90, 5.0f},
                          {LoopType::RESTART, 75, 2.5f},  {LoopType::YOYO, 75, 7.5f},
                          {LoopType::YOYO, 135, 2.5f},    {LoopType::YOYO, 200, 10.0f},
                          {LoopType::RESTART, 200, 10.0f}};
    for (const Case& c : cases) {
        x = 0.0f;
        int steps = 0, done = 0;
        MoveX(10.0f, 1.0f)
            .SetEase(Ease::LINEAR)
            .SetLoops(3, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++done; });
        Frames(c.frames);
        EXPECT_NEAR(x, c.expected, 1e-3f) << c.frames << (c.type == LoopType::YOYO ? " yoyo" : " restart");
        // The last cycle counts as a step too, so a finished tween has reported three steps and
        // one completion.
        EXPECT_EQ(steps, std::min(3, c.frames / 60));
        EXPECT_EQ(done, c.frames >= 180 ? 1 : 0);
        tweens.KillAll();
        tweens.Update(0.0f);
    }
}

TEST_F(TweenTest, EndlessYoyoNeverCompletesAndPausesByTarget) {
    int target = 0;
    int done = 0;
    MoveX(1.0f, 1.0f).SetEase(Ease::LINEAR).SetLoops(-1, LoopType::YOYO).SetTarget(&target).OnComplete([&] {
        ++done;
    });
    // Cycles count from 0 and the odd ones run backwards, so 7.5 cycles end half-way down from 1.
    Frames(60 * 7 + 30);  // odd cycle, half-way back
    EXPECT_NEAR(x, 0.5f, 1e-3f);
    // Pause and Kill return how many tweens they acted on for the target.
    EXPECT_EQ(tweens.Pause(&target), 1);
    const float held = x;
    Frames(20);
    EXPECT_EQ(x, held);
    tweens.Play(&target);
    // Time spent paused is not made up: 15 more frames move x only from 0.5 to 0.25.
    Frames(15);
    EXPECT_NEAR(x, 0.25f, 1e-3f);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(tweens.Kill(&target), 1);
    tweens.Update(FRAME);
    EXPECT_FALSE(tweens.IsTweening(&target));
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    int done = 0, killed = 0;
    auto& a = MoveX(10.0f, 1.0f).OnComplete([&] { ++done; }).OnKill([&] { ++killed; });
    TweenHandle handle(a);
    Frames(10);
    // Killing with completion first jumps to the end value and runs OnComplete, within the call
    // itself.
    handle.Kill(true);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(done, 1);
    tweens.Update(FRAME);
    EXPECT_EQ(killed, 1);
    // The handle turns false once its tween is gone, so holders can test it before use.
    EXPECT_FALSE(handle);

    x = 0.0f;
    MoveX(10.0f, 1.0f).OnComplete([&] { ++done; });
    Frames(30);
    // A plain kill leaves x where it was, about 7.5, and does not run OnComplete.
    tweens.KillAll();
    Frames(30);
    EXPECT_LT(x, 10.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    float y = 0.0f;
    auto moveY = [&] {
        tweens.To<float>([&] { return y; }, [&](const float& v) { y = v; }, 1.0f, 0.5f).SetEase(Ease::LINEAR);
    };
    // The tween starts moveY from within the manager's own Update, so the manager must cope with
    // tweens being added while it steps.
    MoveX(1.0f, 0.5f).OnComplete(moveY);
    Frames(30);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 0.0f);  // a tween made inside Update steps from the next frame
    Frames(15);
    EXPECT_NEAR(y, 0.5f, 1e-4f);
    Frames(15);
    EXPECT_EQ(y, 1.0f);
}

TEST_F(TweenTest, SequenceWithDelaysCallbacksAndJoins) {
    float y = 0.0f;
    auto& s = tweens.CreateSequence();
    // The timeline in seconds: x rises from 0 to 0.5, the callback runs, and the pause lasts to
    // 0.75. The y tween is placed there but waits 0.25 and moves from 1.0 to 1.5. The join starts
    // with that tween's slot, delay included, so x falls from 0.75 to 1.0.
    s.Append(MoveX(1.0f, 0.5f).SetEase(Ease::LINEAR))
        .AppendCallback([&] { log.push_back("mid x=" + std::to_string(x)); })
        .AppendInterval(0.25f)
        .Append(tweens.To<float>([&] { return y; }, [&](const float& v) { y = v; }, 2.0f, 0.5f)
                    .SetEase(Ease::LINEAR)
                    .SetDelay(0.25f))
        .Join(MoveX(0.0f, 0.25f).SetEase(Ease::LINEAR))
        .OnComplete([&] { log.push_back("done"); });
    // The appended tween's delay counts towards the length: 0.5 + 0.25 + 0.25 + 0.5. The joined
    // tween ends earlier and adds nothing.
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    Frames(30);
    EXPECT_EQ(x, 1.0f);
    ASSERT_EQ(log.size(), 1u);
    Frames(15);  // 0.75: interval over; the joined x tween starts, y still in its delay
    EXPECT_EQ(y, 0.0f);
    EXPECT_NEAR(x, 1.0f, 1e-4f);
    Frames(15);  // 1.0
    EXPECT_EQ(x, 0.0f);
    EXPECT_NEAR(y, 0.0f, 1e-4f);
    Frames(15);  // 1.25
    EXPECT_NEAR(y, 1.0f, 1e-4f);
    Frames(15);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ((std::vector<std::string>{"mid x=1.000000", "done"}), log);
}

TEST_F(TweenTest, YoyoSequenceCallbacksFireOncePerForwardPass) {
    int calls = 0, done = 0;
    auto& s = tweens.CreateSequence();
    s.Append(MoveX(1.0f, 1.0f).SetEase(Ease::LINEAR)).AppendCallback([&] { ++calls; });
    s.SetLoops(4, LoopType::YOYO).OnComplete([&] { ++done; });
    Frames(90);  // back half of the first return
    EXPECT_NEAR(x, 0.5f, 1e-3f);
    // Going back over the callback's place at the end of the timeline does not run it again.
    EXPECT_EQ(calls, 1);
    Frames(60);  // forward again, half-way
    EXPECT_NEAR(x, 0.5f, 1e-3f);
    Frames(30);
    EXPECT_EQ(calls, 2);
    // Runs far past the four cycles. Only the first and third go forward, so there are two calls,
    // and an even number of cycles leaves x at its start.
    Frames(600);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, RestartingSequenceRewindsChildrenEachCycle) {
    std::vector<float> atCycleStart;
    auto& s = tweens.CreateSequence();
    s.AppendCallback([&] { atCycleStart.push_back(x); }).Append(MoveX(-360.0f, 3.0f).SetEase(Ease::LINEAR));
    s.SetLoops(-1);
    // Three and a half cycles begin four times, counting the first.
    Frames(180 * 3 + 90);
    EXPECT_NEAR(x, -180.0f, 1e-2f);
    ASSERT_EQ(atCycleStart.size(), 4u);
    // The callback stands ahead of the move, so reading 0 each time shows that x is rewound before
    // the new cycle's callbacks run.
    for (float v : atCycleStart) EXPECT_EQ(v, 0.0f);
}

TEST_F(TweenTest, LargeStepCrossesEverythingInOrder) {
    auto& s = tweens.CreateSequence();
    s.AppendCallback([&] { log.push_back("a"); })
        .Append(MoveX(5.0f, 0.2f).OnComplete([&] { log.push_back("move"); }))
        .AppendCallback([&] { log.push_back("b"); })
        .OnComplete([&] { log.push_back("end"); });
    // One step covers the whole 0.2 s timeline. The move's own completion must still come before
    // the callback placed after it, and the sequence's completion last.
    tweens.Update(5.0f);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ((std::vector<std::string>{"a", "move", "b", "end"}), log);
}

TEST_F(TweenTest, NonAutoKillTweenRestarts) {
    // Without this the finished tween would be removed and the handle would be empty by the time
    // Restart is called.
    auto& t = MoveX(4.0f, 0.5f).SetEase(Ease::LINEAR).SetAutoKill(false);
    TweenHandle h(t);
    Frames(60);
    EXPECT_EQ(x, 4.0f);
    ASSERT_TRUE(h);
    h.Get()->Restart();
    Frames(15);
    // A quarter of a second into the half-second run, x is half-way from 0 again, so the restart
    // went back to the original start value.
    EXPECT_NEAR(x, 2.0f, 1e-4f);
}

}  // namespace
