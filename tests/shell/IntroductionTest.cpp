// The introduction's name entry and the toast: the character filter, the refusal of an empty
// name, one name update and one leaderboard refresh for a new name, the pages sliding over, and
// a toast's own end hiding a newer message.
#include "engine/CanvasGroup.h"
#include "engine/InputField.h"
#include "engine/Text.h"
#include "shell/Introduction.h"
#include "shell/IntroductionController.h"
#include "shell/Toast.h"
#include "shell/ToastController.h"
#include "tests/shell/ShellFixture.h"

namespace {

using Testing::Env;

using Modules::Introduction::Scripts::Introduction;
using Modules::Introduction::Scripts::IntroductionController;

class IntroductionTest : public Testing::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_TRUE(Main::ArchiveManager::Initialize());
        Env::uid = 42;
        Env::username = "User42";
    }
    Introduction& Open() {
        IntroductionController::OnShow();
        EXPECT_NE(Introduction::instance, nullptr);
        return *Introduction::instance;
    }
    void TypeName(const std::string& text) {
        Tap("Introduction(Clone)/Main/Panels/Page1/InputFieldUsername");
        scene.input().QueueText(text);
        Frames(1);
    }
    std::size_t Sent(const std::string& path) const {
        std::size_t n = 0;
        for (const auto& s : http.sent) n += s.request.url.find(path) != std::string::npos;
        return n;
    }
    const Main::Toast* ShownToast() const {
        return Main::Toast::instance && Main::Toast::instance->gameObject().activeSelf()
                   ? Main::Toast::instance
                   : nullptr;
    }
};

TEST_F(IntroductionTest, FilterTakesOutWhatTheRowsCannotShow) {
    Introduction& intro = Open();
    struct Case {
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {"😀🎉", ""},                        // beyond the Basic Multilingual Plane
        {"a\u2705b", "ab"},                // inside the dingbat range
        {"a\u27B1b", "a\u27B1b"},          // just past it
        {"\u2701\u2702\u27B0", "\u2701"},  // its ends
        {"x\uE000y", "xy"},                // private use
        {"x\u0378y", "xy"},                // unassigned
        {"小明 Ada_01", "小明 Ada_01"},    // names as players write them
        {"bad\xff\xfe", "bad"},            // broken UTF-8 never reaches the name
    };
    for (const Case& c : cases) EXPECT_EQ(intro.FilterEmoji(c.typed), c.kept) << c.typed;
}

TEST_F(IntroductionTest, NameOfOnlyEmojiIsEmptiedAndRefused) {
    Introduction& intro = Open();
    intro.ClearInputFieldUsername();
    TypeName("😀😀😀");
    EXPECT_EQ(intro.inputFieldUsername->text(), "") << "emptied by the next frame";
    Tap("Introduction(Clone)/Main/BtnNext");
    ASSERT_NE(ShownToast(), nullptr);
    EXPECT_EQ(ShownToast()->textToast->text(), Main::Localization::T("username-not-null"));
    EXPECT_EQ(intro.step, 1);
    EXPECT_EQ(Sent("users/"), 0u);
    EXPECT_EQ(Env::username, "User42");
}

TEST_F(IntroductionTest, NewNameIsSentOnceAndThePagesSlideToTheEnd) {
    Introduction& intro = Open();
    EXPECT_EQ(intro.inputFieldUsername->text(), "User42") << "filled from the environment";
    intro.ClearInputFieldUsername();
    TypeName("小明");
    Tap("Introduction(Clone)/Main/BtnNext");
    EXPECT_EQ(intro.step, 2);
    ASSERT_EQ(Sent("users/42"), 1u);
    EXPECT_EQ(Sent("scores/rank"), 0u) << "boards fetched now could still list the old name";
    http.AnswerLast(R"({"result":"ok"})");
    Frames(1);
    EXPECT_EQ(Sent("scores/rank"), 4u) << "the four leaderboards are fetched once the name is in";
    EXPECT_EQ(Env::username, "小明");
    EXPECT_EQ(Main::ArchiveValue::GetString({"username"}), "小明");
    EXPECT_EQ(Stored()["username"], "小明") << "saved";
    // Out-quint: most of the way after a third of the slide.
    Frames(7);
    EXPECT_LT(intro.panels->localPosition().x, -900.0f);
    Frames(20);
    EXPECT_FLOAT_EQ(intro.panels->localPosition().x, -1080.0f);
    EXPECT_FLOAT_EQ(intro.panels->localPosition().y, Introduction::PANELS_Y);

    Tap("Introduction(Clone)/Main/BtnNext");
    Frames(25);
    EXPECT_FLOAT_EQ(intro.panels->localPosition().x, -2160.0f);
    EXPECT_EQ(intro.textNext->text(), Main::Localization::T("introduction-start"));
    Tap("Introduction(Clone)/Main/BtnNext");
    EXPECT_FALSE(intro.gameObject().activeSelf());
    EXPECT_EQ(Sent("users/"), 1u) << "only the first page sends";

    // Reopened: page 1 again, and the unchanged name is not sent again.
    Open();
    EXPECT_EQ(intro.step, 1);
    EXPECT_FLOAT_EQ(intro.panels->localPosition().x, 0.0f);
    Tap("Introduction(Clone)/Main/BtnNext");
    EXPECT_EQ(Sent("users/"), 1u);
    EXPECT_EQ(intro.step, 2);
}

TEST_F(IntroductionTest, ToastOpenedTwiceVanishesWithTheFirstOnesEnd) {
    Main::ToastController::OnShow("first");
    ASSERT_NE(ShownToast(), nullptr);
    Frames(60);
    Main::ToastController::OnShow("second");
    EXPECT_EQ(ShownToast()->textToast->text(), "second");
    Frames(70);  // 2.17 s after the first
    EXPECT_NE(ShownToast(), nullptr);
    Frames(4);  // 2.23 s
    EXPECT_EQ(ShownToast(), nullptr) << "the first message's sequence hides the toast";
    EXPECT_FALSE(Main::Toast::instance->canvasGroupImage->blocksRaycasts) << "a toast never takes presses";
}

}  // namespace
