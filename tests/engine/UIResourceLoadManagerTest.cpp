// The shared pieces screens are built from: the atlas cache (found once per scene, failed loads
// remembered and retried, sprite arrays sized to the atlas) and the standard button's press
// feedback and click sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CommonButton.h"
#include "engine/Image.h"
#include "engine/InputRouter.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/UIResourceLoadManager.h"

namespace {

using namespace Platform;

// Exercises the per-scene atlas cache and the standard button with made-up atlases and no files.
// The atlases built here have frames named "0", "1" and so on, so a sprite's name tells its place
// in the atlas. The fixture replaces the cache's loader with one that notes each path in a list,
// which shows when the cache really loads and when it answers from memory. The button test sends
// presses through the scene's input and compares the label, the sound count and the click count.
std::shared_ptr<const SpriteAtlas> MakeAtlas(const std::string& name, int count) {
    std::vector<SpriteFrame> frames;
    for (int i = 0; i < count; ++i) frames.push_back({std::to_string(i), i * 10, 0, 10, 10});
    return std::make_shared<SpriteAtlas>(name, count * 10, 10, frames, 100.0f);
}

class UIResourceLoadManagerTest : public ::testing::Test {
protected:
    UIResourceLoadManagerTest() {
        // The loader is shared by all caches and this one refers to the fixture, so the destructor
        // has to remove it again.
        UIResourceLoadManager::SetAtlasLoader(
            [this](const std::string& path) -> std::shared_ptr<const SpriteAtlas> {
                loads.push_back(path);
                if (path == "Atlas/ten") return ten;
                // Checked at each call, so a test can make a load that failed before succeed later
                // by setting the flag.
                if (path == "Atlas/late" && lateReady) return MakeAtlas("late", 2);
                return nullptr;
            });
    }
    ~UIResourceLoadManagerTest() override { UIResourceLoadManager::SetAtlasLoader(nullptr); }

    Scene scene;
    std::shared_ptr<const SpriteAtlas> ten = MakeAtlas("ten", 10);
    std::vector<std::string> loads;
    bool lateReady = false;
};

TEST_F(UIResourceLoadManagerTest, OneCachePerSceneLoadsEachAtlasOnce) {
    UIResourceLoadManager& cache = UIResourceLoadManager::Instance(scene);
    EXPECT_EQ(&UIResourceLoadManager::Instance(scene), &cache);
    EXPECT_EQ(cache.GetSpriteAtlas("ten"), ten);
    EXPECT_EQ(cache.LoadSprite("ten", "7").name(), "7");
    // An unknown sprite name in a loaded atlas gives an empty sprite and does not trigger another
    // load.
    EXPECT_FALSE(cache.LoadSprite("ten", "nope"));
    // The cache adds the "Atlas/" prefix to the name, and the three requests share a single load.
    EXPECT_EQ(loads, (std::vector<std::string>{"Atlas/ten"}));
}

TEST_F(UIResourceLoadManagerTest, FailedLoadIsRememberedEmptyAndRetried) {
    UIResourceLoadManager& cache = UIResourceLoadManager::Instance(scene);
    EXPECT_FALSE(cache.LoadSprite("late", "0"));
    // Must come before the lookup on the next line, since indexing a map adds a missing key with a
    // null value and would hide the difference.
    ASSERT_EQ(cache.mUISpriteAtlasDic.count("late"), 1u);
    EXPECT_EQ(cache.mUISpriteAtlasDic["late"], nullptr);
    lateReady = true;
    EXPECT_EQ(cache.LoadSprite("late", "1").name(), "1");
    // One failed load and one good one: a remembered null is tried again, while a loaded atlas is
    // kept.
    EXPECT_EQ(loads.size(), 2u);
}

TEST_F(UIResourceLoadManagerTest, SpriteArraysTakeTheAtlasSize) {
    UIResourceLoadManager& cache = UIResourceLoadManager::Instance(scene);
    struct Case {
        const char* atlas;
        std::size_t given, size, filled;
    };
    // The result is as long as the longer of the given array and the atlas. Twelve given slots
    // with ten sprites leave the last two empty, and a missing atlas keeps the four slots, all
    // empty.
    const Case cases[] = {{"ten", 4, 10, 10}, {"ten", 0, 10, 10}, {"ten", 12, 12, 10}, {"missing", 4, 4, 0}};
    for (const Case& c : cases) {
        std::vector<Sprite> given(c.given);
        const auto out = cache.LoadSprites(c.atlas, given);
        ASSERT_EQ(out.size(), c.size) << c.atlas << " " << c.given;
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(static_cast<bool>(out[i]), i < c.filled) << c.atlas << " " << c.given << " at " << i;
        if (c.filled) {
            EXPECT_EQ(out[3].name(), "3");
        }
    }
}

TEST_F(UIResourceLoadManagerTest, AnExistingCacheInTheSceneIsFound) {
    GameObject& holder = scene.CreateObject("Placed");
    auto& placed = holder.AddComponent<UIResourceLoadManager>();
    // Instance picks up a component already placed in the scene and does not add a second one.
    EXPECT_EQ(&UIResourceLoadManager::Instance(scene), &placed);
    // A cache belongs to its own scene, so another scene must not be given this one.
    Scene other;
    EXPECT_NE(&UIResourceLoadManager::Instance(other), &placed);
}

TEST(CommonButtonTest, LabelSinksWhilePressedAndAClickSounds) {
    Scene scene;
    int sounds = 0, clicks = 0;
    // The sound hook is static and refers to this test's local counter, so it is cleared at the
    // end, before the counter goes away.
    CommonButton::clickSound = [&] { ++sounds; };
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& o = canvas.CreateChild("Btn");
    o.SetSize({400, 150});
    o.AddComponent<Image>();
    auto& button = o.AddComponent<CommonButton>();
    o.AddComponent<Button>().SetOnClick([&] { ++clicks; });
    button.textButton = &o.CreateChild("Text").AddComponent<Text>();
    // The middle of the 1080 by 1920 reference area, where the button sits because it was given no
    // position.
    const Vector2 at = scene.viewport().ReferenceToWindow({540, 960});

    scene.input().QueuePress(0, at);
    scene.Frame(1.0 / 60);
    EXPECT_EQ(button.textButton->color(), CommonButton::LABEL_DOWN);
    // The label moves 5 units down while the button is held and returns to 0 on release.
    EXPECT_FLOAT_EQ(button.textButton->gameObject().localPosition().y, -5.0f);
    scene.input().QueueRelease(0, at);
    scene.Frame(1.0 / 60);
    EXPECT_EQ(button.textButton->color(), CommonButton::LABEL_UP);
    EXPECT_FLOAT_EQ(button.textButton->gameObject().localPosition().y, 0.0f);
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(clicks, 1);

    // Released off the button: feedback undone, no click, no sound.
    scene.input().QueuePress(0, at);
    scene.Frame(1.0 / 60);
    // The button covers 340 to 740 across and 885 to 1035 down, so this point near the top left
    // corner is well outside it.
    scene.input().QueueRelease(0, scene.viewport().ReferenceToWindow({40, 40}));
    scene.Frame(1.0 / 60);
    EXPECT_EQ(button.textButton->color(), CommonButton::LABEL_UP);
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(clicks, 1);
    CommonButton::clickSound = nullptr;
}

}  // namespace
