// The language tables and their lookup: both tables hold every key the game asks for, with the
// same placeholders and real Chinese in the Chinese one; the region picks the table once per run;
// a missing key shows as itself with one log line; a broken table never takes the game down;
// a label fills its text when it starts.
#include "platform/localization/Localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>

#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "tests/support/ProgressState.h"
#include "tests/support/TempFolder.h"

namespace {

using Main::Localization;
using Json = nlohmann::ordered_json;

// Every key the game looks up by itself; window labels add their own.
const char* const GAME_KEYS[] = {"confirm-restart",
                                 "rank-title-score-day-total",
                                 "rank-title-score-day-highest",
                                 "level-1",
                                 "level-2",
                                 "level-3",
                                 "level-4",
                                 "level-5",
                                 "level-6",
                                 "level-7",
                                 "level-8",
                                 "level-9",
                                 "level-10",
                                 "share-content",
                                 "rank-reset",
                                 "newb-guide-step0",
                                 "newb-guide-step1",
                                 "newb-guide-step2",
                                 "newb-guide-displaylevel",
                                 "newb-guide-rotate",
                                 "newb-guide-savebox",
                                 "introduction-username",
                                 "username-not-null",
                                 "rank-empty",
                                 "rank-unreachable",
                                 "rank-offline",
                                 "share-copied",
                                 "share-failed",
                                 "confirm-replay-guide"};

class LocalizationTest : public testing::Test {
protected:
    void SetUp() override { Testing::ResetProgressState(); }
    void TearDown() override {
        // Undoes the root set by the broken-table test, whose temporary folders are gone by now.
        // Otherwise later tests would read from there.
        Platform::Resources::SetRoot({});
        Testing::ResetProgressState();
    }

    // Reads the table file directly, bypassing the lookup under test. An unreadable file fails the
    // test but returns an empty object, so the caller can go on; malformed JSON makes parse throw.
    static Json Table(const char* language) {
        auto text = Platform::Resources::ReadText(std::string("Localization/") + language);
        EXPECT_TRUE(text.Ok()) << text.ErrorMessage();
        return text.Ok() ? Json::parse(text.Value()) : Json::object();
    }

    // Collects the distinct {digits} marks: "{1} of {0}, {1} {x}" gives {0} and {1}. Being a set,
    // it ignores order and repeats, so a translation may move its arguments around.
    static std::set<std::string> Placeholders(const std::string& text) {
        std::set<std::string> found;
        // The search resumes one character after the last brace, not after the match, so "{{0}"
        // still yields {0}.
        for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
            std::size_t end = open + 1;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
            // At least one digit is needed, so "{}" does not count. The size check comes before
            // the index because the digits may run to the end of the text.
            if (end > open + 1 && end < text.size() && text[end] == '}')
                found.insert(text.substr(open, end - open + 1));
        }
        return found;
    }

    Platform::MemoryLogSink log;
    Platform::ScopedLogSink scopedLog{log};
};

TEST_F(LocalizationTest, BothTablesHoldEveryKeyWithMatchingPlaceholders) {
    const Json en = Table("en"), cn = Table("cn");
    for (const char* key : GAME_KEYS) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(en.contains(key));
        ASSERT_TRUE(cn.contains(key));
    }
    // Equal sizes, together with the loop below finding each English key in the Chinese table,
    // prove that the two key sets are the same.
    ASSERT_EQ(en.size(), cn.size());
    for (const auto& [key, text] : en.items()) {
        SCOPED_TRACE(key);
        // Must stop the test on failure: cn is const, and indexing a const JSON object with a key
        // it lacks is undefined.
        ASSERT_TRUE(cn.contains(key)) << "only in en";
        ASSERT_TRUE(text.is_string() && cn[key].is_string());
        const std::string e = text.get<std::string>(), c = cn[key].get<std::string>();
        EXPECT_FALSE(e.empty());
        EXPECT_EQ(Placeholders(e), Placeholders(c)) << "a format would lose or invent an argument";
        // Chinese text needs at least one CJK character (three-byte UTF-8 from U+3000 up).
        EXPECT_TRUE(std::any_of(c.begin(), c.end(), [](char ch) {
            // 0xE3 is the lead byte of U+3000. Continuation bytes end at 0xBF, accented Latin
            // letters start lower and general punctuation such as a long dash starts with 0xE2, so
            // none of them passes for Chinese. The cast matters because char may be signed.
            return static_cast<unsigned char>(ch) >= 0xE3;
        })) << c;
    }
    // Matching tables could still both lack an argument, so the two texts with known arguments are
    // pinned here.
    EXPECT_EQ(Placeholders(en["share-content"].get<std::string>()), (std::set<std::string>{"{0}", "{1}"}));
    EXPECT_EQ(Placeholders(en["rank-reset"].get<std::string>()), (std::set<std::string>{"{0}"}));
}

TEST_F(LocalizationTest, RegionChoosesTheTableOnceForTheRun) {
    struct Case {
        bool oversea;
        const char* language;
    };
    for (const Case c : {Case{true, "en"}, Case{false, "cn"}}) {
        SCOPED_TRACE(c.language);
        // Drops the table chosen in the previous round; without it the second case would still
        // answer in English.
        Localization::Reset();
        Localization::SetOversea(c.oversea);
        const std::string expected = Table(c.language)["confirm-restart"].get<std::string>();
        EXPECT_EQ(Localization::T("confirm-restart"), expected);
        // The region is flipped after the first lookup has fixed the table, so the next lookup
        // must still give the first language.
        Localization::SetOversea(!c.oversea);
        EXPECT_EQ(Localization::T("confirm-restart"), expected) << "the first choice holds";
        EXPECT_EQ(&Localization::GetLocalization(), &Localization::localization);
    }
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(LocalizationTest, MissingKeyShowsItselfWithOneLogLine) {
    Localization::SetOversea(true);
    EXPECT_EQ(Localization::T("no-such-key"), "no-such-key");
    EXPECT_EQ(Localization::T("no-such-key"), "no-such-key");
    EXPECT_EQ(Localization::T("another-missing"), "another-missing");
    // Three lookups but two distinct keys: the repeat adds no line, and loading the table itself
    // logs nothing.
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_NE(log.entries[0].find("no-such-key"), std::string::npos);
}

TEST_F(LocalizationTest, BrokenOrOddTablesNeverFail) {
    struct Case {
        const char* name;
        // A null pointer skips the write, while the Localization folder is still created, so only
        // the file is absent.
        const char* content;  // null: no file at all
        const char* key;
        const char* expected;
        // Counts the lines of both lookups together. An unusable table gives two: one for the
        // missing key, as in the test above, and one more for the table. The second lookup adds
        // none.
        std::size_t logLines;
    };
    const Case cases[] = {
        {"missing file", nullptr, "confirm-restart", "confirm-restart", 2},
        {"not JSON", "{\"confirm-restart\": ", "confirm-restart", "confirm-restart", 2},
        {"an array", "[\"confirm-restart\"]", "confirm-restart", "confirm-restart", 2},
        {"number member", "{\"count\": 3}", "count", "3", 0},
        {"text member", "{\"hello\": \"你好\"}", "hello", "你好", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the file of one case cannot be found by the next.
        Testing::TempFolder folder;
        std::filesystem::create_directories(folder / "Localization");
        // The file is cn.json because the region is set to not oversea below.
        if (c.content) Testing::TempFolder::WriteFile(folder / "Localization" / "cn.json", c.content);
        Platform::Resources::SetRoot(folder.Path());
        Localization::SetOversea(false);
        // Forgets the table held from the previous case, so the next lookup reads from the new
        // root. The region just set must survive this, since only cn.json exists.
        Localization::Reset();
        log.entries.clear();
        EXPECT_EQ(Localization::T(c.key), c.expected);
        EXPECT_EQ(Localization::T(c.key), c.expected);
        EXPECT_EQ(log.entries.size(), c.logLines);
    }
}

TEST_F(LocalizationTest, LabelFillsItsTextWhenItStarts) {
    Localization::SetOversea(false);
    Platform::Scene scene;
    Platform::GameObject& title = scene.CreateObject("Title");
    auto& text = title.AddComponent<Platform::Text>();
    // Gives the label something to overwrite, so the check below cannot pass on an untouched text.
    text.SetText("placeholder");
    // The key is set before the first frame because the label reads it when it starts.
    title.AddComponent<Localization>().key = "level-5";
    Platform::GameObject& blank = scene.CreateObject("Blank");
    auto& blankText = blank.AddComponent<Platform::Text>();
    blankText.SetText("x");
    blank.AddComponent<Localization>();
    // A single frame is enough to start both labels and fill their texts.
    scene.Frame(1.0 / 60.0);
    EXPECT_EQ(text.text(), Table("cn")["level-5"].get<std::string>());
    EXPECT_EQ(blankText.text(), "") << "an unset key shows nothing";
    // An unset key is not treated as a missing one, which would have left a log line.
    EXPECT_TRUE(log.entries.empty());
}

}  // namespace
