// The physics world as the fall-down and the drop areas use it: falling with gravity scale and
// drag, set masses, bodies that never sleep, trigger entries read after the step, layers that
// keep shapes apart, and point tests on moved, rotated and switched-off areas.
#include "platform/box2d/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Platform::PhysicsBody;
using Platform::PhysicsBodyDef;
using Platform::PhysicsBodyType;
using Platform::PhysicsShape;
using Platform::PhysicsVector;
using Platform::PhysicsWorld;

// Step(FRAME) is expected to run one fixed step (60 frames give 60 steps in the frame-time test
// below), so frame counts in these tests can be read as step counts.
constexpr float FRAME = 1.0f / 60.0f;

void StepFrames(PhysicsWorld& world, int frames) {
    for (int i = 0; i < frames; ++i) world.Step(FRAME);
}

// The position is the centre of a 0.5 box, so the lower edge starts 0.25 below it; the landing
// heights and times in the tests build on that. The world owns the body, so the reference must not
// outlive it.
PhysicsBody& Falling(PhysicsWorld& world, PhysicsVector at, float gravityScale = 1.0f, float drag = 0.0f) {
    PhysicsBodyDef def;
    def.position = at;
    def.gravityScale = gravityScale;
    def.linearDrag = drag;
    PhysicsBody& body = world.CreateBody(def);
    body.AddBox({0.5f, 0.5f});
    return body;
}

// Returns the shape rather than the body, since most callers set a layer or compare event
// pointers; the body is reached through Body().
PhysicsShape& StaticBox(PhysicsWorld& world, PhysicsVector at, PhysicsVector size, bool trigger) {
    PhysicsBodyDef def;
    def.type = PhysicsBodyType::STATIC;
    def.position = at;
    PhysicsShape& shape = world.CreateBody(def).AddBox(size);
    shape.SetTrigger(trigger);
    return shape;
}

TEST(PhysicsWorld, FallSpeedFollowsGravityScaleAndDrag) {
    struct Case {
        float gravityScale, drag, speedAfterOneSecond;
    };
    // With drag c the speed approaches g/c: v(t) = g/c (1 - e^(-ct)).
    const Case cases[] = {{0.0f, 0.0f, 0.0f},
                          {1.0f, 0.0f, 9.81f},
                          {4.0f, 0.0f, 39.24f},
                          {4.0f, 0.5f, 39.24f / 0.5f * (1.0f - std::exp(-0.5f))},
                          {4.0f, 2.0f, 39.24f / 2.0f * (1.0f - std::exp(-2.0f))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gravity scale " << c.gravityScale << ", drag " << c.drag);
        PhysicsWorld world;
        PhysicsBody& body = Falling(world, {0.0f, 100.0f}, c.gravityScale, c.drag);
        StepFrames(world, 60);
        // For scale 4 and drag 0.5 the formula gives 78.48 * (1 - 0.607), about 30.9. Two percent
        // allows for stepping not matching the exact curve, and the added 1e-4 keeps a tolerance
        // when the expected speed is 0.
        EXPECT_NEAR(-body.Velocity().y, c.speedAfterOneSecond, c.speedAfterOneSecond * 0.02f + 1e-4f);
        EXPECT_NEAR(body.Velocity().x, 0.0f, 1e-6f);
        EXPECT_LE(body.Position().y, 100.0f);
    }
}

TEST(PhysicsWorld, MassIsTheSetValueWhateverTheShapeSize) {
    struct Case {
        float mass;
        PhysicsVector size;
    };
    const Case cases[] = {
        {1.0f, {0.5f, 0.5f}}, {1.0f, {4.0f, 4.0f}}, {0.25f, {1.0f, 2.0f}}, {8.0f, {0.1f, 0.1f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mass " << c.mass << ", size " << c.size.x << "x" << c.size.y);
        // Without gravity the impulse is the only source of speed, so velocity is impulse divided
        // by mass: mass 0.25 must give 4 and mass 8 must give 0.125. A mass worked out from shape
        // area would miss these.
        PhysicsWorld world({0.0f, 0.0f});
        PhysicsBodyDef def;
        def.mass = c.mass;
        PhysicsBody& body = world.CreateBody(def);
        body.AddBox(c.size);
        body.AddCircle(c.size.x);  // a second shape must not add to the mass either
        body.ApplyImpulse({1.0f, 0.0f});
        EXPECT_NEAR(body.Velocity().x, 1.0f / c.mass, 1e-4f / c.mass);

        // Switching to static and back (the catch area parks bodies this way) keeps the mass.
        body.SetType(PhysicsBodyType::STATIC);
        body.SetType(PhysicsBodyType::DYNAMIC);
        // Starting again from rest lets the second impulse be measured alone; with mass 0.25 it
        // must give 8 along y.
        body.SetVelocity({0.0f, 0.0f});
        body.ApplyImpulse({0.0f, 2.0f});
        EXPECT_NEAR(body.Velocity().y, 2.0f / c.mass, 2e-4f / c.mass);
    }
}

TEST(PhysicsWorld, BodiesNeverSleepUnlessAllowed) {
    for (bool allowSleep : {false, true}) {
        SCOPED_TRACE(allowSleep ? "sleep allowed" : "no sleeping");
        PhysicsWorld world;
        PhysicsShape& ground = StaticBox(world, {0.0f, 0.0f}, {20.0f, 1.0f}, false);
        // The ground's top is at 0.5 and the box reaches 0.25 down, so it rests with its centre at
        // 0.75. Starting 0.01 above that lets it settle early in the 180 frames.
        PhysicsBody& body = Falling(world, {0.0f, 0.76f});
        body.SetSleepingAllowed(allowSleep);
        StepFrames(world, 180);
        EXPECT_EQ(body.IsAwake(), !allowSleep);

        // Removing what it rests on: a body that never sleeps falls at once.
        world.DestroyBody(ground.Body());
        // The ground reference must not be used from here on. Half a second of free fall covers
        // about 1.2 units, which takes the awake body from 0.75 to below 0.
        StepFrames(world, 30);
        if (!allowSleep) {
            EXPECT_LT(body.Position().y, 0.0f);
        }
    }
}

TEST(PhysicsWorld, FixedStepsCoverTheFrameTime) {
    struct Case {
        float frame;
        int frames;
        int expectedSteps;
    };
    // Half frames show that leftover time is carried over: four of them make two steps. A full
    // second in one call gives 5 steps and not 60, so a long stall is cut short instead of caught
    // up, and a zero frame runs none.
    const Case cases[] = {{FRAME, 60, 60}, {FRAME / 2, 4, 2}, {FRAME * 2, 3, 6}, {1.0f, 1, 5}, {0.0f, 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames of " << c.frame << " s");
        // With steps of 1/60 s, gravity 6 adds 0.1 to the speed each step, so one step too many or
        // too few is far outside the 1e-4 tolerance.
        PhysicsWorld world({0.0f, -6.0f});
        PhysicsBody& body = Falling(world, {0.0f, 0.0f});
        for (int i = 0; i < c.frames; ++i) world.Step(c.frame);
        // Each step adds exactly g * step to the speed, so the speed counts the steps.
        EXPECT_NEAR(body.Velocity().y, -6.0f * PhysicsWorld::FIXED_STEP * c.expectedSteps, 1e-4f);
    }
}

TEST(PhysicsWorld, TriggerReportsOneEntryAfterTheStepAndOneExit) {
    PhysicsWorld world;
    PhysicsShape& catchArea = StaticBox(world, {0.0f, -5.0f}, {20.0f, 1.0f}, true);
    PhysicsBody& body = Falling(world, {0.0f, 0.0f}, 4.0f, 0.5f);
    int enters = 0, exits = 0, enterFrame = -1;
    for (int frame = 0; frame < 120; ++frame) {
        world.Step(FRAME);
        // The lists are read after each step and added up, so an entry that stayed listed for a
        // second frame would push the count past one.
        for (const auto& e : world.TriggerEnters()) {
            EXPECT_EQ(e.trigger, &catchArea);
            EXPECT_EQ(e.other, body.Shapes().front().get());
            ++enters;
            enterFrame = frame;
        }
        exits += static_cast<int>(world.TriggerExits().size());
        EXPECT_TRUE(world.ContactBegins().empty()) << "a trigger is not a solid contact";
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    // The body's lower edge falls 4.25 units under four times gravity with drag 0.5: about 0.48 s.
    EXPECT_GE(enterFrame, 27);
    // 0.48 s is about 29 frames, or index 28 when counted from zero; the window leaves a few
    // frames for stepping and contact margins.
    EXPECT_LE(enterFrame, 31);
    EXPECT_LT(body.Position().y, -5.5f) << "a trigger does not stop what passes through it";
}

TEST(PhysicsWorld, ParkingABodyOnEntryStopsIt) {
    PhysicsWorld world;
    StaticBox(world, {0.0f, -3.0f}, {20.0f, 1.0f}, true);
    PhysicsBody& body = Falling(world, {0.0f, 0.0f}, 4.0f);
    bool parked = false;
    for (int frame = 0; frame < 120 && !parked; ++frame) {
        world.Step(FRAME);
        for (const auto& e : world.TriggerEnters()) {
            // The change is made after Step has returned, while the entry list is being walked, so
            // SetType must leave that list usable.
            e.other->Body().SetType(PhysicsBodyType::STATIC);
            parked = true;
        }
    }
    ASSERT_TRUE(parked);
    const float y = body.Position().y;
    StepFrames(world, 30);
    // Compared exactly, not within a tolerance: a static body is not moved by gravity or by the
    // speed it had, so the height must stay the same to the bit.
    EXPECT_EQ(body.Position().y, y);
    EXPECT_TRUE(world.TriggerExits().empty());
}

TEST(PhysicsWorld, EventsOfADestroyedShapeAreDropped) {
    PhysicsWorld world;
    StaticBox(world, {0.0f, 0.0f}, {4.0f, 4.0f}, true);
    PhysicsBody& a = Falling(world, {0.0f, 0.0f});
    Falling(world, {1.0f, 0.0f});
    world.Step(FRAME);
    // Both boxes start inside the 4 by 4 area and 0.5 apart from each other, so the first step
    // reports two entries.
    ASSERT_EQ(world.TriggerEnters().size(), 2u);
    world.DestroyBody(a);
    // Entries hold plain pointers to shapes. Destroying a body between the step and the reading
    // must take its entries out, or a reader would follow a dangling pointer.
    ASSERT_EQ(world.TriggerEnters().size(), 1u);
    EXPECT_NE(&world.TriggerEnters()[0].other->Body(), &a);
}

TEST(PhysicsWorld, LayersDecideWhatTouches) {
    struct Case {
        const char* name;
        bool groundTrigger;
        bool layersCollide;
        bool expectEvent;
    };
    const Case cases[] = {{"solid ground, layers touch", false, true, true},
                          {"solid ground, layers apart", false, false, false},
                          {"trigger, layers touch", true, true, true},
                          {"trigger, layers apart", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        const int boom = world.Layers().Add("BlockBoom");
        const int catcher = world.Layers().Add("Catch");
        // The matrix is set before any shape exists, so no refilter is needed here; the next test
        // changes it afterwards and has to call RefilterAll.
        world.Layers().SetCollides(boom, catcher, c.layersCollide);
        PhysicsShape& ground = StaticBox(world, {0.0f, -2.0f}, {20.0f, 1.0f}, c.groundTrigger);
        ground.SetLayer(catcher);
        PhysicsBody& body = Falling(world, {0.0f, 0.0f});
        body.Shapes().front()->SetLayer(boom);
        bool event = false;
        for (int i = 0; i < 90; ++i) {
            world.Step(FRAME);
            // Solid ground reports through ContactBegins and a trigger through TriggerEnters;
            // either one counts as touching.
            event |= !world.TriggerEnters().empty() || !world.ContactBegins().empty();
        }
        EXPECT_EQ(event, c.expectEvent);
        const bool restsOnGround = !c.groundTrigger && c.layersCollide;
        // The ground's top is at -1.5, so a resting box has its centre near -1.75, above the
        // limit. With nothing to stop it, the box falls about 11 units in the 90 frames.
        EXPECT_EQ(body.Position().y > -2.0f, restsOnGround);
    }
}

TEST(PhysicsWorld, LayerNamesAndMatrixRefilterExistingShapes) {
    PhysicsWorld world;
    auto& layers = world.Layers();
    EXPECT_EQ(layers.NameToLayer("Default"), 0);
    EXPECT_EQ(layers.NameToLayer("BlockBoom"), -1);
    const int boom = layers.Add("BlockBoom");
    EXPECT_EQ(layers.Add("BlockBoom"), boom);
    EXPECT_EQ(layers.LayerToName(boom), "BlockBoom");
    EXPECT_EQ(layers.LayerToName(99), "");
    // "Default" and "BlockBoom" already take two places, so the last names of this loop no longer
    // fit. That leaves the table full for the check that follows.
    for (int i = 0; i < Platform::PhysicsLayers::MAX_LAYERS; ++i) layers.Add("L" + std::to_string(i));
    EXPECT_EQ(layers.Add("one too many"), -1);

    // Falling bodies of one layer pass through each other once the matrix says so.
    PhysicsBody& lower = Falling(world, {0.0f, -10.0f}, 0.0f);
    PhysicsBody& upper = Falling(world, {0.0f, 0.0f});
    lower.Shapes().front()->SetLayer(boom);
    upper.Shapes().front()->SetLayer(boom);
    layers.SetCollides(boom, boom, false);
    // The shapes got their layers before the matrix changed, so they have to be filtered again to
    // follow the new rule.
    world.RefilterAll();
    StepFrames(world, 120);
    EXPECT_LT(upper.Position().y, -10.0f);
}

TEST(PhysicsWorld, PointTests) {
    PhysicsWorld world;
    const int save = world.Layers().Add("SaveBox");
    PhysicsBodyDef def;
    def.type = PhysicsBodyType::STATIC;
    def.position = {2.0f, 3.0f};
    def.angleDegrees = 45.0f;
    PhysicsBody& body = world.CreateBody(def);
    PhysicsShape& box = body.AddBox({2.0f, 2.0f});
    box.SetLayer(save);
    PhysicsShape& circle = world.CreateBody({PhysicsBodyType::STATIC, {-3.0f, 0.0f}}).AddCircle(1.0f);
    // A trigger is still found by point tests, as the cases below expect.
    circle.SetTrigger(true);

    struct Case {
        PhysicsVector point;
        PhysicsShape* expected;
    };
    // The box turned by 45 degrees reaches sqrt(2) along the axes but not 0.9 along a diagonal.
    const Case cases[] = {{{2.0f, 3.0f}, &box},     {{2.0f, 4.35f}, &box},    {{3.35f, 3.0f}, &box},
                          {{2.9f, 3.9f}, nullptr},  {{-3.0f, 0.0f}, &circle}, {{-3.0f, 0.99f}, &circle},
                          {{-2.2f, 0.8f}, nullptr}, {{0.0f, 0.0f}, nullptr}};
    // (2.9, 3.9) and (-2.2, 0.8) lie inside the bounding squares of the box and the circle but
    // outside the shapes: the second is 1.13 from a centre with radius 1. A test on bounds alone
    // would wrongly hit.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.point.x << "," << c.point.y);
        EXPECT_EQ(world.OverlapPoint(c.point), c.expected);
        if (c.expected) {
            EXPECT_TRUE(c.expected->OverlapPoint(c.point));
        }
        EXPECT_FALSE(box.OverlapPoint(c.point) && c.expected != &box);
    }

    const std::uint16_t onlySave = world.Layers().GetMask({"SaveBox"});
    EXPECT_EQ(world.OverlapPoint({2.0f, 3.0f}, onlySave), &box);
    EXPECT_EQ(world.OverlapPoint({-3.0f, 0.0f}, onlySave), nullptr);

    // A moved area answers at its new place; a switched-off one nowhere.
    body.SetTransform({10.0f, 10.0f}, 0.0f);
    EXPECT_FALSE(box.OverlapPoint({2.0f, 3.0f}));
    // The same 0.9 diagonal offset that missed at 45 degrees hits now that the angle is 0, and no
    // step was needed in between.
    EXPECT_EQ(world.OverlapPoint({10.9f, 10.9f}), &box);
    box.SetEnabled(false);
    EXPECT_FALSE(box.OverlapPoint({10.0f, 10.0f}));
    EXPECT_EQ(world.OverlapPoint({10.0f, 10.0f}), nullptr);
    box.SetEnabled(true);
    // Shape and body have separate switches, and either one being off hides the area. The shape is
    // on again here, so only the body's switch is tested.
    body.SetEnabled(false);
    EXPECT_FALSE(box.OverlapPoint({10.0f, 10.0f}));
    EXPECT_EQ(world.OverlapPoint({10.0f, 10.0f}), nullptr);
    body.SetEnabled(true);
    EXPECT_EQ(world.OverlapPointAll({10.0f, 10.0f}).size(), 1u);
}

TEST(PhysicsWorld, ResizingAnAreaKeepsItsSettingsAndSameSizeIsNoNews) {
    PhysicsWorld world;
    PhysicsShape& area = StaticBox(world, {0.0f, 0.0f}, {2.0f, 2.0f}, true);
    area.SetLayer(world.Layers().Add("Pick"));
    // Zero gravity keeps the body inside the area, so any later entry could only come from the
    // area being rebuilt.
    Falling(world, {0.0f, 0.0f}, 0.0f);
    world.Step(FRAME);
    ASSERT_EQ(world.TriggerEnters().size(), 1u);

    for (int i = 0; i < 10; ++i) {
        // Setting equal geometry must leave the shape alone; a rebuilt one would report the body
        // inside it as a new entry each time.
        area.SetGeometry(area.Geometry());
        world.Step(FRAME);
        EXPECT_TRUE(world.TriggerEnters().empty());
    }
    Platform::PhysicsGeometry bigger = area.Geometry();
    bigger.size = {6.0f, 6.0f};
    area.SetGeometry(bigger);
    // The point is outside the old half size of 1 and inside the new one of 3, and it is answered
    // before any step.
    EXPECT_TRUE(area.OverlapPoint({2.5f, 2.5f}));
    EXPECT_TRUE(area.IsTrigger());
    EXPECT_EQ(area.Layer(), world.Layers().NameToLayer("Pick"));
}

}  // namespace
