// Pop-up windows over a round: any active one blocks the pieces, closing any one frees them
// (one flag for all), a reopened window is the same object and scales in again, and the menu
// controller never makes a second menu.
#include "engine/Tweens.h"
#include "platform/ui/BaseBehaviour.h"
#include "shell/GameController.h"
#include "shell/MainController.h"
#include "tests/shell/ShellFixture.h"

namespace {

using Modules::Game::Scripts::Game;
using MainMenu = Modules::Main::Scripts::Main;

class TestWindow final : public Main::BaseBehaviour {
public:
    Platform::GameObject* panel = nullptr;
    void OnShow() {
        gameObject().SetActive(true);
        OnScaleShow(*panel);
    }
};

class WindowFrameworkTest : public Testing::ShellFixture {
protected:
    TestWindow& MakeWindow(const std::string& name) {
        Platform::GameObject& o = scene.CreateObject(name);
        auto& w = o.AddComponent<TestWindow>();
        w.panel = &o.CreateChild("Panel");
        o.SetActive(false);
        return w;
    }
};

TEST_F(WindowFrameworkTest, OneFlagForEveryWindow) {
    FinishGuide();
    StartUp();
    Modules::Game::Scripts::GameController::OnShow();
    TestWindow& setting = MakeWindow("Setting");
    TestWindow& confirm = MakeWindow("Confirm");
    ASSERT_FALSE(Game::instance->OpenUIWindow());
    setting.OnShow();
    EXPECT_TRUE(Game::instance->OpenUIWindow());
    confirm.OnShow();
    confirm.gameObject().SetActive(false);
    EXPECT_FALSE(Game::instance->OpenUIWindow()) << "closing one window frees the pieces";
    setting.gameObject().SetActive(false);
    EXPECT_FALSE(Game::instance->OpenUIWindow());
}

TEST_F(WindowFrameworkTest, ReopenedWindowIsTheSameObjectAndScalesInAgain) {
    TestWindow& setting = MakeWindow("Setting");
    setting.OnShow();
    Frames(30);
    EXPECT_FLOAT_EQ(setting.panel->localScale().x, 1.0f);
    setting.gameObject().SetActive(false);
    setting.OnShow();
    EXPECT_FLOAT_EQ(setting.panel->localScale().x, 0.0f);
    Frames(10);
    const float midway = setting.panel->localScale().x;
    EXPECT_GT(midway, 0.3f);
    Frames(20);
    EXPECT_FLOAT_EQ(setting.panel->localScale().x, 1.0f);
    // Without a game screen the windows only show.
    EXPECT_EQ(Game::instance, nullptr);
}

TEST_F(WindowFrameworkTest, MenuControllerMakesOneMenu) {
    ASSERT_TRUE(Main::ArchiveManager::Initialize());
    Modules::Main::Scripts::MainController::OnShow();
    MainMenu* first = MainMenu::instance;
    Modules::Main::Scripts::MainController::OnShow();
    EXPECT_EQ(MainMenu::instance, first);
    int menus = 0;
    for (std::size_t i = 0; i < scene.rootCount(); ++i) menus += scene.GetRoot(i).name() == "Main(Clone)";
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(first->gameObject().activeSelf());
}

}  // namespace
