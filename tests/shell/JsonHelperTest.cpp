// Bare JSON arrays of page records: the month list the game ships, and a table of broken texts
// that must come back as errors instead of half-read lists.
#include <gtest/gtest.h>

#include <string>

#include "platform/Resources.h"
#include "progress/AchievementScrollData.h"
#include "shell/JsonHelper.h"

namespace {

using Main::JsonHelper;
using Modules::Achievement::Scripts::AchievementScrollData;

TEST(JsonHelper, ShippedMonthListHoldsEveryPage) {
    const auto text = Platform::Resources::ReadText("achievement_scroll_data");
    ASSERT_TRUE(text) << text.ErrorMessage();
    const auto pages = JsonHelper::getJsonArray<AchievementScrollData>(text.Value());
    ASSERT_TRUE(pages) << pages.ErrorMessage();
    // Page 97 (February 2029) is the last usable one; the spring-back needs the pages past it.
    EXPECT_GE(pages.Value().size(), 100u);
    for (std::size_t i = 0; i < pages.Value().size(); ++i)
        EXPECT_EQ(pages.Value()[i].id, static_cast<int>(i));
}

TEST(JsonHelper, RecordsKeepTheirOrderAndDefaults) {
    const auto pages = JsonHelper::getJsonArray<AchievementScrollData>(
        R"([{"id":4,"fake":true},{"id":-2},{"other":"x"},{}])");
    ASSERT_TRUE(pages) << pages.ErrorMessage();
    ASSERT_EQ(pages.Value().size(), 4u);
    EXPECT_EQ(pages.Value()[0].id, 4);
    EXPECT_TRUE(pages.Value()[0].fake);
    EXPECT_EQ(pages.Value()[1].id, -2);
    EXPECT_FALSE(pages.Value()[1].fake);
    EXPECT_EQ(pages.Value()[2].id, 0);
    EXPECT_TRUE(JsonHelper::getJsonArray<AchievementScrollData>("[]").Value().empty());
    EXPECT_TRUE(JsonHelper::getJsonArray<AchievementScrollData>(" \n[ ]\n").Ok());
}

TEST(JsonHelper, BrokenTextsAreErrors) {
    const char* broken[] = {
        "",
        "[{\"id\":1},",
        "{\"array\":[]}",
        "[1, 2]",
        "[{\"id\":\"3\"}]",
        "[{\"id\":1.5}]",
        "[{\"id\":1e30}]",
        "[{\"id\":1099511627776}]",
        "[{\"id\":-1099511627776}]",
        "[{\"id\":18446744073709551615}]",
        "[{\"fake\":1}]",
        "[], \"array\": [{\"id\":1}]",
        "[{\"id\":1}]]",
        "null",
    };
    for (const char* text : broken) {
        const auto pages = JsonHelper::getJsonArray<AchievementScrollData>(text);
        EXPECT_FALSE(pages) << text;
        EXPECT_FALSE(pages.ErrorMessage().empty()) << text;
    }
}

}  // namespace
