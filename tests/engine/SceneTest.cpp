// The scene tree's lifecycle: hook order at creation, activation and destruction, deferred
// destruction, templates and copies, paths.
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SceneSingleton.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tweens.h"
#include "platform/Log.h"

namespace {

using namespace Platform;

using Journal = std::vector<std::string>;

// Notes each lifecycle hook in a shared journal as "name.hook", so that the order across several
// objects can be compared as one list.
class Recorder final : public Component {
public:
    Recorder(Journal& journal, std::string name, bool hideInAwake = false)
        : _journal(journal), _name(std::move(name)), _hideInAwake(hideInAwake) {}
    int updates = 0;

protected:
    void Awake() override {
        Note("Awake");
        // Switching off from inside Awake must keep this object's OnEnable from following and its
        // children from waking.
        if (_hideInAwake) gameObject().SetActive(false);
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // Only the first Update is noted, so running many frames does not flood the journal. The
        // counter still goes up each time.
        if (updates++ == 0) Note("Update");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { _journal.push_back(_name + "." + hook); }
    Journal& _journal;
    std::string _name;
    bool _hideInAwake;
};

constexpr double FRAME = 1.0 / 60.0;

/// Registers when it wakes and leaves the clearing to its destructor.
class OneWindow final : public Component, public SceneSingleton<OneWindow> {
protected:
    void Awake() override { RegisterInstance(*this); }
};

/// An interface a lower folder reaches; its implementation lives higher up and is registered by
/// whoever made it, or by itself beside its own slot.
class Screen : public SceneSingleton<Screen> {
public:
    virtual ~Screen() = default;
    virtual int Id() const = 0;
};

// Fills two slots, its own and the one of the Screen interface. Both bases bring a member called
// instance, and the using-declaration makes ScreenWindow::instance mean its own; without it the
// name would be ambiguous.
class ScreenWindow final : public Component, public Screen, public SceneSingleton<ScreenWindow> {
public:
    using SceneSingleton<ScreenWindow>::instance;
    explicit ScreenWindow(int id) : _id(id) {}
    int Id() const override { return _id; }

protected:
    void Awake() override {
        // The base has to be named because both singleton bases offer this function.
        SceneSingleton<ScreenWindow>::RegisterInstance(*this);
        Screen::Register(*this);
    }

private:
    int _id;
};

// An implementation that is no component and belongs to no scene, so its slot can be cleared only
// by Unregister or by its destructor.
class HostMade final : public Screen {
public:
    int Id() const override { return 7; }
};

class SceneTest : public ::testing::Test {
protected:
    void RegisterWindow(const std::string& name, bool hideInAwake) {
        // The factory runs later, at Instantiate, so it holds the name and the flag by value. It
        // builds a root with a Recorder, a child "Root" with another, and "Btn_Revoke" below that.
        scene.templates().Register(name, [this, name, hideInAwake] {
            auto root = std::make_unique<GameObject>(name);
            root->AddComponent<Recorder>(journal, name, hideInAwake);
            GameObject& child = root->CreateChild("Root");
            child.AddComponent<Recorder>(journal, "Root");
            child.CreateChild("Btn_Revoke");
            return root;
        });
    }
    // Declared before the scene on purpose of order: members are destroyed in reverse, so the
    // journal is still alive when the scene's teardown makes Recorders write their last hooks.
    Journal journal;
    Scene scene;
};

TEST_F(SceneTest, CreationActivationAndFirstFrameOrder) {
    RegisterWindow("Game", false);
    GameObject* game = scene.Instantiate("Game");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->name(), "Game(Clone)");
    // A parent gets both Awake and OnEnable before its child gets Awake.
    EXPECT_EQ((Journal{"Game.Awake", "Game.OnEnable", "Root.Awake", "Root.OnEnable"}), journal);
    journal.clear();
    scene.Frame(FRAME);
    // Every Start comes before the first Update, so an Update here can count on the other object
    // having started.
    EXPECT_EQ((Journal{"Game.Start", "Root.Start", "Game.Update", "Root.Update"}), journal);
    journal.clear();
    game->SetActive(false);
    game->SetActive(true);
    // Awake and Start are not repeated when an object is switched off and on again. Only the
    // enable and disable hooks run, parent first.
    EXPECT_EQ((Journal{"Game.OnDisable", "Root.OnDisable", "Game.OnEnable", "Root.OnEnable"}), journal);
}

TEST_F(SceneTest, WindowHidingItselfInAwakeWakesLaterWithoutSecondAwake) {
    RegisterWindow("Setting", true);
    GameObject* window = scene.Instantiate("Setting");
    // The child "Root" has no entry either: its parent was already inactive when its turn to wake
    // came.
    EXPECT_EQ((Journal{"Setting.Awake"}), journal);
    EXPECT_FALSE(window->activeInHierarchy());
    scene.Frame(FRAME);
    EXPECT_EQ(journal.size(), 1u);  // inactive: no Start, no Update
    journal.clear();
    window->SetActive(true);
    // The window had its Awake earlier and now gets only OnEnable, while "Root" wakes for the
    // first time.
    EXPECT_EQ((Journal{"Setting.OnEnable", "Root.Awake", "Root.OnEnable"}), journal);
}

TEST_F(SceneTest, ComponentAddedToInactiveObjectWakesOnActivation) {
    GameObject& o = scene.CreateObject("o");
    o.SetActive(false);
    o.AddComponent<Recorder>(journal, "late");
    EXPECT_TRUE(journal.empty());
    o.SetActive(true);
    EXPECT_EQ((Journal{"late.Awake", "late.OnEnable"}), journal);
}

TEST_F(SceneTest, UnknownTemplateLogsAndGivesNull) {
    MemoryLogSink sink;
    ScopedLogSink scoped(sink);
    EXPECT_EQ(scene.Instantiate("Nope"), nullptr);
    ASSERT_EQ(sink.entries.size(), 1u);
    // The logged message has to name the template that was asked for. The rest of its wording is
    // left open.
    EXPECT_NE(sink.entries[0].find("Nope"), std::string::npos);
}

// Asks for the destruction of its victims during Update and at once records what the tree still
// shows, which proves that the removal is deferred.
class Destroyer final : public Component {
public:
    Destroyer(Scene& scene, std::vector<GameObject*> victims) : _scene(scene), _victims(std::move(victims)) {}
    std::size_t childCountSeen = 0;
    bool stillFound = false;

protected:
    void Update() override {
        for (GameObject* v : _victims) _scene.Destroy(*v);
        childCountSeen = gameObject().childCount();
        stillFound = gameObject().Find("a/a1") != nullptr;
    }

private:
    Scene& _scene;
    std::vector<GameObject*> _victims;
};

TEST_F(SceneTest, DestructionWaitsForTheEndOfTheFrame) {
    GameObject& holder = scene.CreateObject("holder");
    GameObject& a = holder.CreateChild("a");
    a.AddComponent<Recorder>(journal, "a");
    GameObject& a1 = a.CreateChild("a1");
    a1.AddComponent<Recorder>(journal, "a1");
    GameObject& b = holder.CreateChild("b");
    // Parent listed before its own child: the child must not be touched after the parent is freed.
    auto& d = holder.AddComponent<Destroyer>(scene, std::vector<GameObject*>{&a, &a1, &b});
    // Gives the doomed object a running tween, so that the count checked after the frame shows its
    // tweens go with it.
    Tweens::LocalMoveX(a, 5.0f, 1.0f);
    journal.clear();
    scene.Frame(FRAME);
    // Both children were still counted and "a/a1" still found right after the Destroy calls. They
    // are gone only once Frame has returned.
    EXPECT_EQ(d.childCountSeen, 2u);
    EXPECT_TRUE(d.stillFound);
    EXPECT_EQ(holder.childCount(), 0u);
    EXPECT_EQ(scene.tweens().count(), 0u);
    // Start and Update ran during the frame, then the end-of-frame hooks.
    const Journal tail(journal.end() - 4, journal.end());
    // The whole subtree is disabled first, then destroyed, parent before child both times.
    // Although a1 was listed itself and also lies under a, it gets each hook once. Object b has no
    // Recorder and adds nothing.
    EXPECT_EQ((Journal{"a.OnDisable", "a1.OnDisable", "a.OnDestroy", "a1.OnDestroy"}), tail);
}

// Asks for another destruction from inside OnDestroy, that is, while the scene is already working
// through its list. A null next ends the chain.
class ChainDestroy final : public Component {
public:
    explicit ChainDestroy(GameObject* next) : _next(next) {}

protected:
    void OnDestroy() override {
        if (_next) scene()->Destroy(*_next);
    }

private:
    GameObject* _next;
};

TEST_F(SceneTest, DestroyingATargetStopsTheSequenceHoldingItsTween) {
    GameObject& tip = scene.CreateObject("LightTips");
    auto& sprite = tip.AddComponent<SpriteRenderer>();
    GameObject& other = scene.CreateObject("other");
    auto& seq = scene.tweens().CreateSequence();
    // The move takes the first 0.5 s and the fade starts after it, so when tip is destroyed, the
    // step that touches its sprite has not begun.
    seq.Append(Tweens::LocalMoveX(other, 1.0f, 0.5f)).Append(Tweens::Fade(sprite, 0.2f, 1.0f));
    // A loop count of -1 repeats without end, so the sequence could never leave the list by
    // finishing.
    seq.SetLoops(-1, LoopType::YOYO);
    scene.Frame(FRAME);
    scene.Destroy(tip);
    for (int i = 0; i < 120; ++i)
        scene.Frame(FRAME);  // the sanitizer build catches a write to the freed sprite
    // The whole sequence is gone, including the move of "other", which is still alive. One lost
    // target stops all its steps.
    EXPECT_EQ(scene.tweens().count(), 0u);
}

TEST_F(SceneTest, DestroyedOwnersTimersAreCancelled) {
    GameObject& screen = scene.CreateObject("Game");
    GameObject& record = screen.CreateChild("particleNewRecord");
    auto& sprite = record.AddComponent<SpriteRenderer>();
    int fired = 0;
    // The last argument names the owner. The callback holds a reference to the sprite, so it must
    // not run once the sprite is gone.
    scene.timers().After(
        3.0, [&] { sprite.SetAlpha(0.0f), ++fired; }, &sprite);
    scene.timers().After(3.0, [&] { ++fired; });  // no owner: runs regardless
    // Destroys the owner's grandparent-level object, not the owner: cancelling has to reach
    // components anywhere below the destroyed object.
    scene.Destroy(screen);
    // 200 frames are about 3.3 s, past the 3 s of both timers, so the single count comes from the
    // timer without an owner.
    for (int i = 0; i < 200; ++i) scene.Frame(FRAME);
    EXPECT_EQ(fired, 1);
}

TEST_F(SceneTest, DestroyFromOnDestroyAndComponentDestroy) {
    GameObject& second = scene.CreateObject("second");
    GameObject& first = scene.CreateObject("first");
    first.AddComponent<ChainDestroy>(&second);
    GameObject& keeper = scene.CreateObject("keeper");
    auto& rec = keeper.AddComponent<Recorder>(journal, "rec");
    scene.Destroy(first);
    // Passing a component removes only that component. Its object stays in the scene.
    scene.Destroy(rec);
    EXPECT_NE(keeper.GetComponent<Recorder>(), nullptr);  // until the frame ends
    // Carries out the pending destructions without running a frame. "second" is requested only
    // while "first" is being destroyed, yet it must go in this same call, which leaves "keeper" as
    // the one root.
    scene.FlushDestroyed();
    EXPECT_EQ(scene.rootCount(), 1u);
    EXPECT_EQ(&scene.GetRoot(0), &keeper);
    EXPECT_EQ(keeper.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(journal.back(), "rec.OnDestroy");
}

TEST_F(SceneTest, CreatedDuringUpdateStartsNextFrame) {
    class Spawner final : public Component {
    public:
        explicit Spawner(Journal& j) : _j(j) {}

    protected:
        void Update() override {
            // The child is made in the middle of the frame's updates. It wakes at once, but its
            // Start and Update wait for the next frame.
            if (!_done) gameObject().CreateChild("spawned").AddComponent<Recorder>(_j, "spawned");
            _done = true;
        }

    private:
        Journal& _j;
        // Limits the spawner to one child, or the second frame would add more entries to the
        // journal.
        bool _done = false;
    };
    scene.CreateObject("s").AddComponent<Spawner>(journal);
    scene.Frame(FRAME);
    EXPECT_EQ((Journal{"spawned.Awake", "spawned.OnEnable"}), journal);
    scene.Frame(FRAME);
    EXPECT_EQ((Journal{"spawned.Awake", "spawned.OnEnable", "spawned.Start", "spawned.Update"}), journal);
}

TEST_F(SceneTest, PathsCopiesAndGetOrAdd) {
    RegisterWindow("Game", false);
    GameObject* game = scene.Instantiate("Game");
    EXPECT_EQ(game->Find("Root/Btn_Revoke")->Path(), "Game(Clone)/Root/Btn_Revoke");
    // Scene::Find starts with the root's name, while GameObject::Find takes a path below the
    // object it is called on.
    EXPECT_EQ(scene.Find("Game(Clone)/Root/Btn_Revoke"), game->Find("Root/Btn_Revoke"));
    EXPECT_EQ(game->Find("Root/Missing"), nullptr);
    EXPECT_EQ(game->Find(""), nullptr);
    game->Find("Root")->SetActive(false);
    // The button itself was never switched off, but its parent was, and FindActive needs the whole
    // chain to be active. Plain Find ignores activity.
    EXPECT_EQ(scene.FindActive("Game(Clone)/Root/Btn_Revoke"), nullptr);
    EXPECT_NE(scene.Find("Game(Clone)/Root/Btn_Revoke"), nullptr);

    auto& sprite = game->Find("Root/Btn_Revoke")->GetOrAddComponent<SpriteRenderer>();
    EXPECT_EQ(&game->Find("Root/Btn_Revoke")->GetOrAddComponent<SpriteRenderer>(), &sprite);
    sprite.SetSortingOrder(499);
    // Copies a live object instead of a template. The null parent makes the copy a root of the
    // scene.
    GameObject& copy = scene.Instantiate(*game->Find("Root"), nullptr);
    EXPECT_EQ(copy.name(), "Root(Clone)");
    // The copy takes over the source's own active flag, which was set to false above.
    EXPECT_FALSE(copy.activeSelf());
    ASSERT_NE(copy.Find("Btn_Revoke"), nullptr);
    EXPECT_EQ(copy.Find("Btn_Revoke")->GetComponent<SpriteRenderer>()->sortingOrder(), 499);
    EXPECT_EQ(copy.GetComponent<Recorder>(), nullptr);  // scripts are not copyable
}

TEST_F(SceneTest, SiblingOrder) {
    GameObject& p = scene.CreateObject("p");
    for (const char* n : {"a", "b", "c", "d"}) p.CreateChild(n);
    // From a b c d, moving a to index 2 gives b c a d. The index counts places after the move.
    // Then d, at index 3, goes first: d b c a.
    p.GetChild(0).SetSiblingIndex(2);
    p.GetChild(3).SetAsFirstSibling();
    std::string order;
    for (std::size_t i = 0; i < p.childCount(); ++i) order += p.GetChild(i).name();
    EXPECT_EQ(order, "dbca");
    EXPECT_EQ(p.Find("c")->GetSiblingIndex(), 2);
}

TEST_F(SceneTest, TearingDownTheSceneRunsOnDestroy) {
    {
        // This scene lives in an inner block, so its destructor runs before the check, with no
        // Destroy call and no frame.
        Scene local;
        local.CreateObject("x").AddComponent<Recorder>(journal, "x");
    }
    EXPECT_EQ(journal.back(), "x.OnDestroy");
}

}  // namespace

TEST_F(SceneTest, ASingleInstanceIsClearedWhenItGoesUnlessANewerOneTookItsPlace) {
    GameObject& first = scene.CreateObject("First");
    OneWindow& older = first.AddComponent<OneWindow>();
    EXPECT_EQ(OneWindow::instance, &older);
    // A restart makes the next one before the old one is gone.
    GameObject& second = scene.CreateObject("Second");
    OneWindow& newer = second.AddComponent<OneWindow>();
    // The newer window has already taken the slot, so when the older one goes it must leave the
    // slot alone. It may clear it only while the slot still points to itself.
    scene.Destroy(first);
    scene.Frame(FRAME);
    EXPECT_EQ(OneWindow::instance, &newer);
    scene.Destroy(second);
    scene.Frame(FRAME);
    EXPECT_EQ(OneWindow::instance, nullptr) << "no pointer to a destroyed object is left";
}

TEST_F(SceneTest, AnInterfaceSlotHoldsTheNewestImplementationAndNoneThatWent) {
    {
        // The inner block ends while made is still registered for the second time, so the check
        // after it covers clearing by the destructor, without Unregister.
        HostMade made;
        Screen::Register(made);
        ASSERT_EQ(Screen::Current(), &made);
        Screen::Unregister(made);
        EXPECT_EQ(Screen::Current(), nullptr);
        Screen::Register(made);
    }
    EXPECT_EQ(Screen::Current(), nullptr) << "a registered implementation clears the slot when it goes";

    GameObject& first = scene.CreateObject("First");
    ScreenWindow& older = first.AddComponent<ScreenWindow>(1);
    GameObject& second = scene.CreateObject("Second");
    ScreenWindow& newer = second.AddComponent<ScreenWindow>(2);
    ASSERT_EQ(Screen::Current(), &newer);
    // The older window is still alive here. Unregister compares its argument with the slot's
    // holder and does nothing when they differ.
    Screen::Unregister(older);
    EXPECT_EQ(Screen::Current(), &newer) << "an older one leaving does not clear a newer one";
    scene.Destroy(first);
    scene.Frame(FRAME);
    // Now the older window is really destroyed, and its destructor must also leave the newer one
    // in both slots.
    EXPECT_EQ(Screen::Current()->Id(), 2);
    EXPECT_EQ(ScreenWindow::instance, &newer) << "the implementation's own slot is its own";
    // Destroying the last holder empties both slots, the interface's and the implementation's own.
    scene.Destroy(second);
    scene.Frame(FRAME);
    EXPECT_EQ(Screen::Current(), nullptr);
    EXPECT_EQ(ScreenWindow::instance, nullptr);
}
