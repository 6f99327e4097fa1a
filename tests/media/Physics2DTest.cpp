// Physics bound to scene objects, in the way the fall-down uses it: cells that pop, get a body
// when their first move ends, drift sideways under a tween while gravity pulls them down, and are
// parked by the catch area below the board; plus point tests through parents with scale and
// rotation, and bodies, colliders and the physics system going away in any order.
#include "platform/box2d/Physics2D.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Scene.h"
#include "engine/Tweens.h"
#include "platform/Random.h"
#include "platform/box2d/BoxCollider2D.h"
#include "platform/box2d/CircleCollider2D.h"
#include "platform/box2d/ContactListener2D.h"
#include "platform/box2d/Rigidbody2D.h"

namespace {

using namespace Platform;

constexpr double FRAME = 1.0 / 60.0;

// The catch area's script: counts entries and parks falling cells for reuse.
class CatchArea final : public Component, public ContactListener2D {
public:
    void OnTriggerEnter2D(Collider2D& other) override {
        ++enters;
        GameObject& o = other.gameObject();
        if (o.layer() != "BlockBoom") return;
        o.SetActive(false);
        o.SetLocalRotation(0.0f);
        o.scene()->KillTweens(o);
        o.GetComponent<Rigidbody2D>()->SetBodyType(PhysicsBodyType::STATIC);
        parked.push_back(&o);
    }
    void OnTriggerExit2D(Collider2D&) override { ++exits; }
    int enters = 0, exits = 0;
    std::vector<GameObject*> parked;
};

class Recorder final : public Component, public ContactListener2D {
public:
    void OnTriggerEnter2D(Collider2D& other) override { triggers.push_back(&other); }
    void OnCollisionEnter2D(Collider2D& other) override { collisions.push_back(&other); }
    std::vector<Collider2D*> triggers, collisions;
};

struct World {
    Scene scene;
    std::unique_ptr<Physics2D> physics = std::make_unique<Physics2D>(scene);
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Frame(FRAME);
    }
};

GameObject& MakeCell(Scene& scene, GameObject& parent, const Vector3& at) {
    GameObject& cell = scene.CreateObject("BlockBoom1(Clone)", &parent);
    cell.SetLayer("BlockBoom");
    cell.SetPosition(at);
    cell.AddComponent<BoxCollider2D>().size = {0.4f, 0.4f};
    return cell;
}

void StartFall(GameObject& cell, float drift) {
    Tweens::Move(cell, cell.position() + Vector3(0.3f, 0.5f, 0.0f), 0.2f).OnComplete([&cell, drift] {
        auto& rb = cell.GetOrAddComponent<Rigidbody2D>();
        rb.SetBodyType(PhysicsBodyType::DYNAMIC);
        rb.SetGravityScale(4.0f);
        rb.SetMass(1.0f);
        rb.SetDrag(0.5f);
        rb.SetSleepingAllowed(false);
        Tweens::MoveX(cell, cell.position().x + drift, 1.5f).SetEase(Ease::OUT_SINE);
    });
}

TEST(Physics2D, FallingCellsDriftFallAndAreParkedByTheCatchArea) {
    World w;
    GameObject& manager = w.scene.CreateObject("TheBlockManager");
    GameObject& area = w.scene.CreateObject("CatchArea", &manager);
    area.SetPosition({0.0f, -12.0f, 0.0f});
    auto& areaCollider = area.AddComponent<BoxCollider2D>();
    areaCollider.size = {40.0f, 1.0f};
    areaCollider.isTrigger = true;
    auto& catcher = area.AddComponent<CatchArea>();

    GameObject& a = MakeCell(w.scene, manager, {0.0f, 0.0f, 5.0f});
    GameObject& b = MakeCell(w.scene, manager, {1.0f, 0.0f, 5.0f});
    StartFall(a, -4.0f);
    StartFall(b, 3.0f);

    w.Run(12);  // the pop move is over; bodies exist, nothing has fallen far yet
    ASSERT_NE(a.GetComponent<Rigidbody2D>(), nullptr);
    EXPECT_NE(a.GetComponent<Collider2D>()->attachedRigidbody(), nullptr)
        << "the collider moved onto the body";
    EXPECT_GT(a.position().y, 0.0f);

    w.Run(30);
    // The tween owns x, gravity owns y: the fall does not undo the drift, nor the drift the fall.
    EXPECT_LT(a.position().x, 0.3f - 1.0f);
    EXPECT_GT(b.position().x, 1.3f + 1.0f);
    EXPECT_LT(a.position().y, -3.0f);
    EXPECT_FLOAT_EQ(a.position().z, 5.0f) << "depth is kept";
    // The body itself follows the tween (a frame behind at most), so contacts happen where the
    // cell is seen.
    const PhysicsBody* body = a.GetComponent<Rigidbody2D>()->body();
    EXPECT_NEAR(body->Position().x, a.position().x, 0.1f);

    w.Run(60);
    EXPECT_EQ(catcher.enters, 2);
    ASSERT_EQ(catcher.parked.size(), 2u);
    for (GameObject* cell : {&a, &b}) {
        EXPECT_FALSE(cell->activeSelf());
        EXPECT_EQ(cell->GetComponent<Rigidbody2D>()->bodyType(), PhysicsBodyType::STATIC);
        EXPECT_NEAR(cell->position().y, -12.0f, 1.5f) << "stopped where it met the area";
    }

    // Reuse from the pool: active again it stays put as a static body until made dynamic.
    a.SetActive(true);
    a.SetPosition({0.0f, 0.0f, 5.0f});
    w.Run(30);
    EXPECT_EQ(a.position().y, 0.0f);
    EXPECT_EQ(catcher.enters, 2);
    StartFall(a, 2.0f);
    w.Run(90);
    EXPECT_EQ(catcher.enters, 3);
    EXPECT_FALSE(a.activeSelf());
}

TEST(Physics2D, EventsReachScriptsOnBothObjects) {
    World w;
    GameObject& ground = w.scene.CreateObject("Ground");
    ground.SetPosition({0.0f, -3.0f, 0.0f});
    ground.AddComponent<BoxCollider2D>().size = {20.0f, 1.0f};
    auto& groundHears = ground.AddComponent<Recorder>();
    GameObject& sensor = w.scene.CreateObject("Sensor");
    sensor.SetPosition({0.0f, -1.5f, 0.0f});
    auto& sensorArea = sensor.AddComponent<CircleCollider2D>();
    sensorArea.radius = 0.5f;
    sensorArea.isTrigger = true;
    auto& sensorHears = sensor.AddComponent<Recorder>();

    GameObject& box = w.scene.CreateObject("Box");
    auto& boxArea = box.AddComponent<BoxCollider2D>();
    box.AddComponent<Rigidbody2D>();
    auto& boxHears = box.AddComponent<Recorder>();
    w.Run(90);

    ASSERT_EQ(sensorHears.triggers.size(), 1u);
    EXPECT_EQ(sensorHears.triggers[0], &boxArea);
    ASSERT_EQ(boxHears.triggers.size(), 1u);
    EXPECT_EQ(boxHears.triggers[0], &sensorArea);
    ASSERT_EQ(groundHears.collisions.size(), 1u);
    EXPECT_EQ(groundHears.collisions[0], &boxArea);
    ASSERT_EQ(boxHears.collisions.size(), 1u);
    EXPECT_NEAR(box.position().y, -2.0f, 0.05f) << "rests on the ground";
}

TEST(Physics2D, PointTestsFollowParentsScaleAndRotationAtOnce) {
    World w;
    GameObject& tray = w.scene.CreateObject("Tray");
    tray.SetLocalScale({2.0f, 2.0f, 1.0f});
    tray.SetLocalRotation(90.0f);
    GameObject& piece = w.scene.CreateObject("Piece", &tray);
    piece.SetLocalPosition({1.0f, 0.0f, 0.0f});  // world (0, 2) after the turn and scale
    auto& pick = piece.AddComponent<BoxCollider2D>();
    pick.size = {1.0f, 0.5f};  // world 1 tall, 2 wide after the turn and scale
    piece.SetLayer("Pick");
    GameObject& box = w.scene.CreateObject("SaveBox");
    box.SetPosition({5.0f, 5.0f, 0.0f});
    box.AddComponent<CircleCollider2D>().radius = 1.0f;

    struct Case {
        Vector2 point;
        bool onPiece;
    };
    const Case cases[] = {{{0.0f, 2.0f}, true},  {{0.45f, 2.9f}, true}, {{-0.45f, 1.1f}, true},
                          {{0.6f, 2.0f}, false}, {{0.0f, 3.1f}, false}, {{2.0f, 0.0f}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.point.x << "," << c.point.y);
        EXPECT_EQ(pick.OverlapPoint(c.point), c.onPiece);
        EXPECT_EQ(w.physics->OverlapPoint(c.point) == &pick, c.onPiece);
    }

    // Moved by game code this frame: the test answers at the new place before any step.
    tray.SetPosition({10.0f, 0.0f, 0.0f});
    EXPECT_TRUE(pick.OverlapPoint({10.0f, 2.0f}));
    EXPECT_FALSE(pick.OverlapPoint({0.0f, 2.0f}));

    const auto onlyPick = w.physics->GetMask({"Pick"});
    EXPECT_EQ(w.physics->OverlapPoint({5.0f, 5.5f}), box.GetComponent<Collider2D>());
    EXPECT_EQ(w.physics->OverlapPoint({5.0f, 5.5f}, onlyPick), nullptr);
    EXPECT_EQ(w.physics->OverlapPoint({10.0f, 2.0f}, onlyPick), &pick);

    pick.SetEnabled(false);
    EXPECT_FALSE(pick.OverlapPoint({10.0f, 2.0f}));
    EXPECT_EQ(w.physics->OverlapPoint({10.0f, 2.0f}), nullptr);
    pick.SetEnabled(true);
    tray.SetActive(false);
    EXPECT_FALSE(pick.OverlapPoint({10.0f, 2.0f}));
}

TEST(Physics2D, StaticAreasFollowTheirObjectIntoTheSimulation) {
    // A trigger with no body of its own, carried by a moving parent, still meets a resting body.
    World w;
    GameObject& resting = w.scene.CreateObject("Resting");
    resting.SetPosition({6.0f, 0.0f, 0.0f});
    resting.AddComponent<BoxCollider2D>();
    resting.AddComponent<Rigidbody2D>().SetGravityScale(0.0f);
    GameObject& carrier = w.scene.CreateObject("Carrier");
    GameObject& area = w.scene.CreateObject("Area", &carrier);
    auto& trigger = area.AddComponent<BoxCollider2D>();
    trigger.isTrigger = true;
    auto& hears = area.AddComponent<Recorder>();
    for (int i = 0; i < 60 && hears.triggers.empty(); ++i) {
        carrier.SetPosition(carrier.position() + Vector3(0.1f, 0.0f, 0.0f));
        w.Run(1);
    }
    EXPECT_EQ(hears.triggers.size(), 1u);
    EXPECT_NEAR(carrier.position().x, 5.0f, 0.15f);

    // Growing the object grows the area.
    carrier.SetPosition({0.0f, 0.0f, 0.0f});
    carrier.SetLocalScale({14.0f, 1.0f, 1.0f});
    hears.triggers.clear();
    w.Run(1);
    EXPECT_EQ(hears.triggers.size(), 1u);
}

TEST(Physics2D, TeardownInAnyOrder) {
    for (bool physicsFirst : {true, false}) {
        SCOPED_TRACE(physicsFirst ? "physics goes first" : "objects go first");
        World w;
        GameObject& parent = w.scene.CreateObject("Parent");
        for (int i = 0; i < 5; ++i) {
            GameObject& cell = MakeCell(w.scene, parent, {i * 1.0f, 0.0f, 0.0f});
            cell.AddComponent<Rigidbody2D>();
        }
        GameObject& floor = w.scene.CreateObject("Floor");
        floor.SetPosition({0.0f, -1.0f, 0.0f});
        floor.AddComponent<BoxCollider2D>().size = {20.0f, 1.0f};
        w.Run(30);
        EXPECT_EQ(w.physics->world().BodyCount(), 6u);
        if (physicsFirst) {
            w.physics.reset();
            w.Run(2);  // the components live on without a world
            EXPECT_EQ(parent.GetChild(0).GetComponent<Rigidbody2D>()->body(), nullptr);
        } else {
            w.scene.Destroy(parent);
            w.scene.Destroy(*floor.GetComponent<Collider2D>());
            w.Run(1);
            EXPECT_EQ(w.physics->world().BodyCount(), 0u);
        }
    }
}

}  // namespace

namespace {

// Positions of 30 cells after a seeded fall-down with drifts; the same seed must give the same
// bits on every run, since the headless game's final state is compared across runs.
std::vector<float> FallDown(std::uint64_t seed) {
    World w;
    Platform::SeededRandom random(seed);
    GameObject& manager = w.scene.CreateObject("TheBlockManager");
    GameObject& floor = w.scene.CreateObject("Floor", &manager);
    floor.SetPosition({0.0f, -9.0f, 0.0f});
    floor.AddComponent<BoxCollider2D>().size = {30.0f, 1.0f};
    std::vector<GameObject*> cells;
    for (int i = 0; i < 30; ++i) {
        GameObject& cell = MakeCell(w.scene, manager, {(i % 9) * 0.7f - 2.8f, (i / 9) * 0.7f, 0.0f});
        StartFall(cell, static_cast<float>(random.Range(-7, 7)));
        cells.push_back(&cell);
        w.Run(1);
    }
    w.Run(120);
    std::vector<float> state;
    for (GameObject* cell : cells) {
        state.push_back(cell->position().x);
        state.push_back(cell->position().y);
        state.push_back(cell->rotation());
    }
    return state;
}

TEST(Physics2D, SameSeedSameFallDown) {
    const std::uint64_t seed = 20260307;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const std::vector<float> first = FallDown(seed);
    EXPECT_EQ(FallDown(seed), first);
    EXPECT_NE(FallDown(seed + 1), first);
}

}  // namespace
