// The confirmation dialog as a player meets it: the question shown, confirm running the action
// once and closing, cancel closing without it, a reopened dialog keeping its last action, and
// the pieces blocked while it is open.
#include "engine/Text.h"
#include "shell/Confirm.h"
#include "shell/GameController.h"
#include "tests/shell/ShellFixture.h"

namespace {

using Modules::Confirm::Scripts::Confirm;
using Modules::Confirm::Scripts::ConfirmController;

class ConfirmTest : public Testing::ShellFixture {
protected:
    void Open(const std::string& text) {
        ConfirmController::OnShow(text);
        Frames(30);  // past the scale-in
    }
    bool Shown() const { return Confirm::instance && Confirm::instance->gameObject().activeSelf(); }
};

TEST_F(ConfirmTest, ConfirmRunsTheActionOnceAndCancelRunsNothing) {
    FinishGuide();
    StartUp();
    Modules::Game::Scripts::GameController::OnShow();
    Open("Start over?");
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Confirm::instance->content->text(), "Start over?");
    EXPECT_TRUE(Modules::Game::Scripts::Game::instance->OpenUIWindow()) << "pieces wait while it is open";
    int runs = 0;
    Confirm::instance->SetConfirmCallback([&] { ++runs; });

    Tap("Confirm(Clone)/Main/BtnConfirm");
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(Modules::Game::Scripts::Game::instance->OpenUIWindow());
    Confirm::instance->OnConfirm();  // a late second press of a closed dialog
    EXPECT_EQ(runs, 1);

    Confirm* first = Confirm::instance;
    Open("Again?");
    EXPECT_EQ(Confirm::instance, first) << "one dialog, reused";
    EXPECT_EQ(Confirm::instance->content->text(), "Again?");
    Tap("Confirm(Clone)/Main/BtnCancel");
    EXPECT_FALSE(Shown());
    EXPECT_EQ(runs, 1);

    Open("And again?");
    Tap("Confirm(Clone)/Main/BtnConfirm");
    EXPECT_EQ(runs, 2) << "the last action stays installed";
}

TEST_F(ConfirmTest, AnActionThatReopensTheDialogLeavesItOpen) {
    Open("First?");
    int runs = 0;
    Confirm::instance->SetConfirmCallback([&] {
        if (++runs == 1) ConfirmController::OnShow("Second?");
    });
    Tap("Confirm(Clone)/Main/BtnConfirm");
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Confirm::instance->content->text(), "Second?");
    Confirm::instance->SetConfirmCallback(nullptr);  // an empty action is a harmless one
    Frames(30);
    Tap("Confirm(Clone)/Main/BtnConfirm");
    EXPECT_FALSE(Shown());
    EXPECT_EQ(runs, 1);
}

}  // namespace
