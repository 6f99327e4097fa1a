// Particle effects and clip animations on game time, the resource registry and the debug
// console model.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/ClipAnimation.h"
#include "engine/DebugConsole.h"
#include "engine/DrawListBuilder.h"
#include "engine/ParticleEmitter.h"
#include "engine/ResourceRegistry.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "platform/Log.h"

namespace {

using namespace Platform;

// Game time moves only through Scene::Frame, so loop counts here read as sixtieths of a second: 30
// calls are half a second.
constexpr double FRAME = 1.0 / 60.0;

// Each call builds a new atlas named "fx" with one 32 x 32 frame, "spark", so no two tests share
// one.
std::shared_ptr<const SpriteAtlas> FxAtlas() {
    return std::make_shared<SpriteAtlas>("fx", 64, 64,
                                         std::vector<SpriteFrame>{{"spark", 0, 0, 32, 32, {0.5f, 0.5f}}});
}

TEST(ParticleEmitter, BurstLivesFallsFadesAndDies) {
    Scene scene;
    GameObject& o = scene.CreateObject("fx");
    // The object is switched off while the emitter is set up, so that activation starts it with
    // these settings and not with its defaults.
    o.SetActive(false);
    auto& p = o.AddComponent<ParticleEmitter>();
    p.sprite = Sprite::Of(FxAtlas(), "spark");
    // Each burst is a time and a count. By 0.5 s the two add up to 12 + 3 = 15, but maxParticles
    // is 13, so just one particle of the second burst gets in.
    p.bursts = {{0.0f, 12}, {0.5f, 3}};
    p.lifetime = {1.0f, 1.0f};
    p.speed = {0.0f, 0.0f};
    p.gravity = 10.0f;
    p.maxParticles = 13;
    p.SetSortingLayerName("Block");
    o.SetActive(true);  // plays by itself
    scene.Frame(FRAME);
    EXPECT_EQ(p.particleCount(), 12u);
    for (int i = 0; i < 30; ++i) scene.Frame(FRAME);
    EXPECT_EQ(p.particleCount(), 13u);  // the second burst is capped
    DrawList list;
    DrawListBuilder::Build(scene, list);
    ASSERT_EQ(list.commands.size(), 13u);
    // Window y grows downwards, so a particle that fell has a y larger than the origin's 480. Its
    // start speed is zero, so gravity alone moved it.
    EXPECT_GT(list.commands[0].center.y, 480.0f);  // fallen below the origin
    EXPECT_LT(list.commands[0].color.a, 1.0f);
    EXPECT_EQ(list.commands[0].key.layer, SortingLayers::IndexOf("Block"));
    // 91 frames have now run, about 1.52 s. The last particle was born near 0.5 s and lives 1 s,
    // so none is left, and no burst is still to come.
    for (int i = 0; i < 60; ++i) scene.Frame(FRAME);
    EXPECT_EQ(p.particleCount(), 0u);
    EXPECT_FALSE(p.isAlive());
}

TEST(ParticleEmitter, SeededEffectsRepeatAndHidingClears) {
    // Runs the same effect in its own scene and returns the particles' x positions, so that two
    // runs can differ only by their seed.
    auto run = [](std::uint64_t seed) {
        Scene scene;
        SeededRandom random(seed);
        scene.SetEffectRandom(random);
        GameObject& o = scene.CreateObject("fx");
        auto& p = o.AddComponent<ParticleEmitter>();
        p.sprite = Sprite::Of(FxAtlas(), "spark");
        p.looping = true;
        p.ratePerSecond = 30.0f;
        // 20 frames are a third of a second, which at 30 particles per second gives the 10 checked
        // below.
        for (int i = 0; i < 20; ++i) scene.Frame(FRAME);
        DrawList list;
        DrawListBuilder::Build(scene, list);
        std::vector<float> xs;
        for (const auto& c : list.commands) xs.push_back(c.center.x);
        // The positions are already copied into xs, so clearing the particles here does not change
        // the result.
        o.SetActive(false);
        EXPECT_EQ(p.particleCount(), 0u);
        return xs;
    };
    const auto a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a.size(), 10u);
    // The floats are compared exactly: the same seed must give the same draws in the same order.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(ClipAnimation, SamplesChildTracksAtHalfSpeedAndReplaysOnActivation) {
    Scene scene;
    GameObject& o = scene.CreateObject("effect");
    o.SetActive(false);
    GameObject& ring = o.CreateChild("guadian").CreateChild("ring");
    auto& sprite = ring.AddComponent<SpriteRenderer>();
    auto& anim = o.AddComponent<ClipAnimation>();
    using C = AnimationClip::Channel;
    // Track keys are pairs of time and value. An empty path means the object holding the
    // animation, and the track for "missing/child" finds no target and must not disturb the
    // others.
    anim.clips.push_back({"pop",
                          1.0f,
                          false,
                          {{C::SCALE, "guadian/ring", {{0.0f, 0.0f}, {0.5f, 2.0f}, {1.0f, 1.0f}}},
                           {C::ALPHA, "guadian/ring", {{0.0f, 1.0f}, {1.0f, 0.0f}}},
                           {C::ROTATION, "", {{0.0f, 0.0f}, {1.0f, -90.0f}}},
                           {C::POSITION_Y, "missing/child", {{0.0f, 5.0f}}}}});
    anim.speed = 0.5f;
    o.SetActive(true);
    for (int i = 0; i < 30; ++i) scene.Frame(FRAME);  // 0.5 s of game time = 0.25 s of clip
    // At 0.25 s of clip the scale is halfway from 0 to 2, the alpha a quarter of the way from 1 to
    // 0, and the rotation a quarter of -90, which is -22.5.
    EXPECT_NEAR(ring.localScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(sprite.color().a, 0.75f, 1e-3f);
    EXPECT_NEAR(o.localRotation(), -22.5f, 1e-3f);
    // 150 frames at half speed are 1.25 s of a 1 s clip, so it has ended and the values of the
    // last keys stay in place.
    for (int i = 0; i < 120; ++i) scene.Frame(FRAME);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_FLOAT_EQ(ring.localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(sprite.color().a, 0.0f);
    o.SetActive(false);
    o.SetActive(true);  // off and on again replays from the start
    EXPECT_TRUE(anim.isPlaying());
    // No frame has run since the activation, so switching on must itself apply the keys at time
    // zero.
    EXPECT_FLOAT_EQ(sprite.color().a, 1.0f);
    EXPECT_FALSE(anim.Play("nope"));
}

TEST(ResourceRegistry, AtlasesByPathSpritesAndTexts) {
    ResourceRegistry registry;
    registry.RegisterAtlas(FxAtlas());
    // The atlas is registered under its own name, "fx", but loaded by a path with the "Atlas/"
    // prefix.
    ASSERT_NE(registry.LoadAtlas("Atlas/fx"), nullptr);
    EXPECT_EQ(registry.LoadSprite("fx", "spark").name(), "spark");
    // A missing frame and a missing atlas both give a Sprite that tests as false.
    EXPECT_FALSE(registry.LoadSprite("fx", "nope"));
    EXPECT_FALSE(registry.LoadSprite("block", "000"));
    MemoryLogSink sink;
    {
        ScopedLogSink scoped(sink);
        EXPECT_EQ(registry.LoadAtlas("Atlas/block"), nullptr);
    }
    EXPECT_EQ(sink.entries, std::vector<std::string>{"Sprite atlas not found: Atlas/block"});
    // A sprite handed out keeps its atlas when the name is registered again.
    const Sprite old = registry.LoadSprite("fx", "spark");
    registry.RegisterAtlas(std::make_shared<SpriteAtlas>("fx", 8, 8, std::vector<SpriteFrame>{}));
    EXPECT_EQ(old.PixelSize().x, 32.0f);
    registry.RegisterText("achievement_scroll_data", "[]");
    ASSERT_TRUE(registry.LoadText("achievement_scroll_data"));
    EXPECT_EQ(registry.LoadText("achievement_scroll_data").Value(), "[]");
    EXPECT_FALSE(registry.LoadText("no/such/resource"));
}

TEST(DebugConsole, KeepsTheLatestLinesAndObeysItsSwitches) {
    // With room for three lines, the four logged below push out "one". The text with a line break
    // counts as two lines.
    DebugConsole console(3);
    {
        ScopedLogSink scoped(console);
        Log::Write("one");
        Log::Write("two\nthree");
        Log::Write("游戏结束！！");
    }
    EXPECT_EQ((std::vector<std::string>{"two", "three", "游戏结束！！"}), console.lines());
    console.Toggle();
    EXPECT_FALSE(console.visible());  // not enabled outside debug
    console.SetEnabled(true);
    console.Toggle();
    EXPECT_TRUE(console.visible());
    console.SetEnabled(false);
    EXPECT_FALSE(console.visible());
    // Switching off also resets visibility, so enabling again does not bring the console back by
    // itself.
    console.SetEnabled(true);
    EXPECT_FALSE(console.visible());
}

// The host link's and the store writer's threads log while the frame reads the lines to draw.
TEST(DebugConsole, TheFrameReadsItsLinesWhileOtherThreadsLog) {
    DebugConsole console(50);
    std::atomic<bool> done{false};
    std::thread logger([&] {
        for (int i = 0; i < 20000; ++i) console.Write("line " + std::to_string(i) + "\nmore");
        done = true;
    });
    std::size_t characters = 0;
    while (!done)
        for (const std::string& line : console.lines()) characters += line.size();
    // The exact checks below need the writer to be finished, or the last lines could still change.
    logger.join();
    EXPECT_GT(characters, 0u);
    // 20000 writes of two lines each leave the last 50 lines, which are 25 pairs: i from 19975 to
    // 19999.
    ASSERT_EQ(console.lines().size(), 50u);
    EXPECT_EQ(console.lines().front(), "line 19975");
    EXPECT_EQ(console.lines().back(), "more");
}

}  // namespace
