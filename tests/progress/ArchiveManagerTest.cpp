// Loading and saving the archive: the default on a first launch, stored documents used as
// stored but completed with missing keys, unreadable ones kept aside, and saves that write
// exactly the compact document.
#include "progress/ArchiveManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FilePreferenceStore.h"
#include "progress/ArchiveValue.h"
#include "tests/progress/ArchiveFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using Json = nlohmann::ordered_json;
using Main::ArchiveManager;
using Main::ArchiveValue;

// Reads and parses the resource itself, apart from ArchiveManager, so the expected document does
// not depend on the loader under test. A fresh copy comes back on each call, so a test may index
// into it without touching Main::ArchiveManager::archive.
Json DefaultDocument() {
    auto text = Platform::Resources::ReadText("archive");
    EXPECT_TRUE(text.Ok()) << text.ErrorMessage();
    return Json::parse(text.Value());
}

class ArchiveManagerTest : public Testing::ArchiveFixture {};

// The stored archive is found by this exact key. With another one Initialize would see no stored
// value and start the player from the default document.
TEST_F(ArchiveManagerTest, KeyIsCubrikArchive) {
    EXPECT_EQ(ArchiveManager::CreateArchiveKey(), "CubrikArchive");
}

// Walks a table of paths through the loaded default and compares value and type, then compares
// member counts so that an extra key in the resource fails too.
TEST_F(ArchiveManagerTest, DefaultDocumentHoldsEveryKeyWithItsType) {
    // BOOL and INT are checked apart from the value because JSON number comparison takes 3 and 3.0
    // as equal. For STRING and OBJECT the comparison with the expected value already settles the
    // type.
    enum Kind { BOOL, INT, STRING, OBJECT };
    struct Case {
        ArchiveValue::Path path;
        Kind kind;
        Json value;
    };
    const Case cases[] = {
        {{"setting", "music"}, BOOL, true},
        {{"setting", "sound"}, BOOL, true},
        {{"setting", "vibration"}, BOOL, true},
        {{"newbie", "force_guide_count"}, INT, 0},
        {{"newbie", "max_force_guide_count"}, INT, 3},
        {{"newbie", "force_guide_finished"}, BOOL, false},
        {{"newbie", "guide_displaylevel"}, BOOL, false},
        {{"newbie", "save_box_guide_lastday"}, STRING, ""},
        {{"newbie", "current_save_box_count_guide"}, INT, 0},
        {{"newbie", "max_save_box_count_guide"}, INT, 3},
        {{"props", "init_count"}, INT, 3},
        {{"props", "max_day_free_props_count"}, INT, 3},
        {{"props", "obtain_day_free_props_count"}, INT, 0},
        {{"props", "obtain_props_last_day"}, STRING, ""},
        {{"props", "count_down_start_time"}, INT, 0},
        {{"props", "count_down_finish"}, BOOL, true},
        {{"score", "score_total"}, INT, 0},
        {{"score", "score_highest"}, INT, 0},
        {{"score", "score_day_highest", "date"}, STRING, ""},
        {{"score", "score_day_highest", "value"}, INT, 0},
        {{"score", "score_day_total", "date"}, STRING, ""},
        {{"score", "score_day_total", "value"}, INT, 0},
        {{"score", "day_highest"}, OBJECT, Json::object()},
        {{"achievement"}, OBJECT, Json::object()},
        {{"username"}, STRING, ""},
        {{"first_play_game"}, BOOL, true},
        {{"has_showed_introduction"}, BOOL, false},
    };
    const Json& archive = Load();
    for (const auto& c : cases) {
        SCOPED_TRACE(ArchiveValue::Describe(c.path));
        const Json* node = &archive;
        // The lookup uses at(), which throws on a missing key. Indexing a const document with []
        // requires the key to exist.
        for (auto key : c.path) node = &node->at(std::string(key));
        EXPECT_EQ(*node, c.value);
        EXPECT_EQ(node->is_boolean(), c.kind == BOOL);
        EXPECT_EQ(node->is_number_integer(), c.kind == INT);
    }
    // Nothing beyond the listed keys.
    EXPECT_EQ(archive.size(), 8u);
    // The two day records count once each here: score_total, score_highest, score_day_highest,
    // score_day_total and day_highest make 5, although the table above has seven rows' worth of
    // paths under score.
    EXPECT_EQ(archive["score"].size(), 5u);
    EXPECT_EQ(archive["newbie"].size(), 7u);
    EXPECT_EQ(archive["props"].size(), 6u);
    EXPECT_EQ(archive["setting"].size(), 3u);
}

// Runs twice, first with no value under the key and then with an empty string under it. Both must
// give the same document and the same three log lines.
TEST_F(ArchiveManagerTest, NoOrEmptyStoredValueLoadsTheDefault) {
    for (const bool storeEmptyString : {false, true}) {
        SCOPED_TRACE(storeEmptyString);
        // Initialize loads only once, so without this Reset the second pass would get the document
        // of the first and never look at the store.
        ArchiveManager::Reset();
        store = {};
        ArchiveManager::UseStore(&store);
        if (storeEmptyString) store.SetString("CubrikArchive", "");
        // The entries are checked by index and by number below, so anything logged before this
        // load has to go first.
        log.entries.clear();

        const Json& archive = Load();
        EXPECT_EQ(archive, DefaultDocument());
        // The dumped text is what a save writes, so a change of member order would change the
        // stored archive even with all values the same.
        EXPECT_EQ(archive.dump(), DefaultDocument().dump()) << "member order of the resource is kept";
        // This one is an ASSERT because the next three lines index into the entries. The first
        // entry is the stored text after its prefix, which is empty in both passes, and the last
        // is the document indented by two.
        ASSERT_EQ(log.entries.size(), 3u);
        EXPECT_EQ(log.entries[0], "Archive.GetArchive:");
        EXPECT_EQ(log.entries[1], "-----archive-----");
        EXPECT_EQ(log.entries[2], archive.dump(2));
        EXPECT_EQ(store.saveCount, 0) << "nothing is stored before the first save point";
        // Loading adds no key of its own: the first pass leaves the store without one, the second
        // leaves just the empty string put there above.
        EXPECT_EQ(store.values.count("CubrikArchive"), storeEmptyString ? 1u : 0u);
    }
}

// Makes memory and store disagree, Ann against Bob, and calls Initialize again. Ann must win,
// since a second read would throw away whatever was changed since the last save.
TEST_F(ArchiveManagerTest, InitializeLoadsOnce) {
    Load();
    Json* first = &ArchiveManager::archive;
    ArchiveManager::archive["username"] = "Ann";
    store.SetString("CubrikArchive", R"({"username":"Bob"})");
    log.entries.clear();
    auto again = ArchiveManager::Initialize();
    ASSERT_TRUE(again.Ok());
    // The result carries the address of the one shared document, not of a copy, so references
    // taken after the first call stay usable after the second.
    EXPECT_EQ(again.Value(), first);
    EXPECT_EQ(ArchiveManager::archive["username"], "Ann");
    // The store is not read again, but the document in memory is logged as on the first call.
    const std::vector<std::string> logged = {"-----archive-----", ArchiveManager::archive.dump(2)};
    EXPECT_EQ(log.entries, logged);
}

// The stored text leaves out some top-level objects and some members of props and score, and holds
// a member the default does not know. Completion has to fill gaps at both depths without moving or
// rewriting what is there.
TEST_F(ArchiveManagerTest, StoredDocumentIsUsedAsStoredAndCompleted) {
    // Stored values win, unknown members stay, order stays, and what is missing (a whole
    // object, members of an object) comes from the default at the end.
    const std::string stored =
        R"({"username":"Ann","legacy":{"x":[[{"y":[1]}]]},)"
        R"("props":{"init_count":7.0,"obtain_props_last_day":"12-22"},)"
        R"("score":{"score_day_total":{"value":40,"date":"12-23"},"score_total":9000000000},"achievement":{"2026-12-22":5}})";
    store.SetString("CubrikArchive", stored);
    const Json& archive = Load();

    EXPECT_EQ(log.entries[0], "Archive.GetArchive:" + stored);
    EXPECT_EQ(archive["username"], "Ann");
    EXPECT_EQ(archive["legacy"], Json::parse(R"({"x":[[{"y":[1]}]]})"));
    // Compared as text because 7.0 and 7 are equal as JSON numbers; only the dump shows whether
    // the stored form was kept.
    EXPECT_EQ(archive["props"]["init_count"].dump(), "7.0") << "no conversion of stored values";
    EXPECT_EQ(archive["props"]["max_day_free_props_count"], 3);
    // 9000000000 lies above the 32-bit limit of 2147483647, so it also shows that a long total is
    // not cut down on loading.
    EXPECT_EQ(archive["score"]["score_total"], 9000000000LL);
    // This record is missing as a whole and arrives with both of its members, while its neighbour
    // score_day_total keeps its stored 40.
    EXPECT_EQ(archive["score"]["score_day_highest"], Json::parse(R"({"date":"","value":0})"));
    EXPECT_EQ(archive["achievement"], Json::parse(R"({"2026-12-22":5})"));
    EXPECT_EQ(archive["setting"]["music"], true);

    // The stored members come first in their stored order. The four missing ones follow in the
    // order of the default: setting, newbie, first_play_game, has_showed_introduction.
    std::vector<std::string> order;
    for (const auto& [key, value] : archive.items()) order.push_back(key);
    const std::vector<std::string> expected = {"username", "legacy",          "props",
                                               "score",    "achievement",     "setting",
                                               "newbie",   "first_play_game", "has_showed_introduction"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(archive["score"].begin().key(), "score_day_total");
    // An object that is missing as a whole is named once, as setting is. Where only members are
    // missing they are named by dotted path, as for props and score.
    EXPECT_TRUE(
        Logged("Archive: added missing keys from the default archive: setting, newbie, "
               "props.max_day_free_props_count, props.obtain_day_free_props_count, "
               "props.count_down_start_time, props.count_down_finish, score.score_highest, "
               "score.score_day_highest, score.day_highest, first_play_game, has_showed_introduction"));
    EXPECT_FALSE(Logged("kept the stored archive")) << "nothing of the player's was changed";
    // One key means that no aside copy was made. Filling gaps does not count as a change to the
    // player's data, unlike the replacements in the next test.
    EXPECT_EQ(store.values.size(), 1u);
}

TEST_F(ArchiveManagerTest, PartsOfTheWrongShapeComeFromTheDefault) {
    // Each stored document parses but holds a branch or a value of the wrong kind, or a count
    // below 0; only that part is replaced, the rest stays the player's.
    struct Case {
        std::string stored;
        std::vector<std::string> paths;  // what must read as expected afterwards
        Json expected;
        // Only a piece of the log line, matched by Logged as a substring, so the shorter rows give
        // no more than the dotted path.
        std::string logged;
    };
    // Three outcomes are covered. A wrong type takes the default, so the text "7" becomes 3 and is
    // not parsed to 7. An achievement entry of the wrong type is dropped, as the default has none
    // for that day. A negative count becomes 0 and not the default, so -2147483648 under
    // init_count gives 0, not 3.
    const std::vector<Case> cases = {
        {R"({"score":"abc","username":"Ann"})",
         {"score"},
         DefaultDocument()["score"],
         "replaced parts of the wrong type with the default archive: score"},
        {R"({"score":{"score_total":5,"score_day_total":[1,2]}})",
         {"score", "score_day_total"},
         DefaultDocument()["score"]["score_day_total"],
         "replaced parts of the wrong type with the default archive: score.score_day_total"},
        {R"({"props":{"init_count":"7"}})",
         {"props", "init_count"},
         3,
         "replaced parts of the wrong type with the default archive: props.init_count"},
        {R"({"props":{"init_count":true}})", {"props", "init_count"}, 3, "props.init_count"},
        {R"({"props":{"init_count":null}})", {"props", "init_count"}, 3, "props.init_count"},
        {R"({"setting":{"music":1}})", {"setting", "music"}, true, "setting.music"},
        {R"({"username":42})", {"username"}, "", "default archive: username"},
        {R"({"newbie":{"save_box_guide_lastday":{"d":1}}})",
         {"newbie", "save_box_guide_lastday"},
         "",
         "newbie.save_box_guide_lastday"},
        {R"({"achievement":{"2026-12-1":"lots","2026-12-2":70}})",
         {"achievement"},
         Json::parse(R"({"2026-12-2":70})"),
         "default archive: achievement.2026-12-1"},
        {R"({"props":{"init_count":-2147483648}})",
         {"props", "init_count"},
         0,
         "read negative counts as 0: props.init_count"},
        {R"({"score":{"score_day_total":{"date":"12-23","value":-5.5}}})",
         {"score", "score_day_total", "value"},
         0,
         "read negative counts as 0: score.score_day_total.value"},
        {R"({"achievement":{"2026-12-1":-9}})",
         {"achievement", "2026-12-1"},
         0,
         "read negative counts as 0: achievement.2026-12-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Forgets the document of the previous row; otherwise Initialize would keep it and this
        // row's text would not be read.
        ArchiveManager::Reset();
        store = {};
        ArchiveManager::UseStore(&store);
        store.SetString("CubrikArchive", c.stored);
        log.entries.clear();

        const Json& archive = Load();
        const Json* node = &archive;
        for (const auto& key : c.paths) node = &node->at(key);
        EXPECT_EQ(*node, c.expected);
        EXPECT_TRUE(Logged(c.logged));
        // The suffix is the pinned clock's own reading, 04:00:00 on 23 December. The region offset
        // of 8 hours is not applied, which would have given 120000.
        const std::string asideKey = "CubrikArchiveUnreadable-20261223-040000";
        // The copy is the whole stored text, even when a single member was replaced, so nothing
        // the loader dropped is lost.
        EXPECT_EQ(store.GetString(asideKey), c.stored) << "the original text is kept aside";
        EXPECT_TRUE(Logged("\"" + asideKey + "\""));
        // Every later write under the replaced branch lands, and is saved with the original.
        EXPECT_TRUE(ArchiveValue::SetLong({"score", "score_day_total", "value"}, 10));
        EXPECT_TRUE(ArchiveValue::SetInt({"props", "init_count"}, 4));
        // In the first row score was the text "abc", so the write to score.score_day_total.value
        // succeeds only because the branch is an object again. Saving after both writes shows that
        // they reach the store.
        ASSERT_TRUE(ArchiveManager::SaveArchive());
        // The aside copy was checked through GetString before the save. Here it is looked up in
        // saved, because the replaced archive and the original have to be stored by the same save.
        EXPECT_EQ(store.saved.at(asideKey), c.stored);
        EXPECT_EQ(Json::parse(store.saved.at("CubrikArchive"))["props"]["init_count"], 4);
    }
}

// Covers a text cut off in the middle, valid JSON whose top level is no object, a byte that is not
// UTF-8, and 1e400, which is beyond the range of a double. In all of them the whole document is
// replaced, whereas the test before replaces single parts.
TEST_F(ArchiveManagerTest, UnreadableStoredDocumentIsKeptAside) {
    // The last one nests deep enough to overflow the stack when written out or logged.
    const std::string unreadable[] = {"{\"username\":\"Ann\"",
                                      "[1,2]",
                                      "42",
                                      "null",
                                      "\"text\"",
                                      "{\"a\":\xff}",
                                      "{\"a\":1e400}",
                                      "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}"};
    for (const auto& text : unreadable) {
        // The last text is 200006 characters long, so only its start goes into the trace.
        SCOPED_TRACE(text.substr(0, 40));
        ArchiveManager::Reset();
        store = {};
        ArchiveManager::UseStore(&store);
        store.SetString("CubrikArchive", text);
        log.entries.clear();

        const Json& archive = Load();
        // No part is rescued: the first text still shows the name Ann, but the loaded document is
        // the plain default.
        EXPECT_EQ(archive, DefaultDocument());
        const std::string asideKey = "CubrikArchiveUnreadable-20261223-040000";
        EXPECT_EQ(store.GetString(asideKey), text);
        EXPECT_TRUE(Logged("\"" + asideKey + "\"")) << "the log line names the key";

        ASSERT_TRUE(ArchiveManager::SaveArchive());
        // The default now takes the place of the unreadable text under the usual key, so the aside
        // key is the only place where the player's text remains.
        EXPECT_EQ(store.saved.at("CubrikArchive"), DefaultDocument().dump());
        EXPECT_EQ(store.saved.at(asideKey), text) << "saved together with the replacement";
    }
}

TEST_F(ArchiveManagerTest, SaveWritesTheCompactDocument) {
    Json& archive = Load();
    // The name goes beyond ASCII, so the comparison with dump() below also covers characters of
    // several bytes.
    archive["username"] = "Ann 安";
    archive["achievement"]["2026-12-23"] = 1200;
    ASSERT_TRUE(ArchiveManager::SaveArchive());
    const std::string first = store.saved.at("CubrikArchive");
    EXPECT_EQ(first, archive.dump());
    // Only the logged form is indented and spread over lines; the stored one stays on a single
    // line.
    EXPECT_EQ(first.find('\n'), std::string::npos);
    EXPECT_NE(first.find(R"("achievement":{"2026-12-23":1200})"), std::string::npos);
    // Nothing changed since the first save, yet this one goes to the store as well, as the count
    // of 2 below shows.
    ASSERT_TRUE(ArchiveManager::SaveArchive());
    EXPECT_EQ(store.saved.at("CubrikArchive"), first) << "two saves store the same text";
    EXPECT_EQ(store.saveCount, 2);
}

TEST_F(ArchiveManagerTest, SaveRefusesOrReportsWhatItCannotDo) {
    // The fixture has reset the progress state and this test has not called Load yet, so the
    // document is still null. The save must refuse before it touches the store, which the next two
    // lines check.
    EXPECT_FALSE(ArchiveManager::SaveArchive()) << "not loaded: saving would store null";
    EXPECT_TRUE(store.values.empty());
    EXPECT_EQ(store.saveCount, 0);

    Load();
    store.failSaves = true;
    // A store that fails is reported through the return value. The later save succeeds without a
    // new load, so a failure does not leave the manager stuck.
    EXPECT_FALSE(ArchiveManager::SaveArchive());

    // A name with broken UTF-8 (a damaged paste) is saved with a replacement, not an abort.
    store.failSaves = false;
    ArchiveManager::archive["username"] = std::string("Ann\xff");
    ASSERT_TRUE(ArchiveManager::SaveArchive());
    // The bytes EF BF BD are U+FFFD, the Unicode replacement character. Written as it stands, the
    // lone FF would make the archive unreadable on the next load, as the unreadable test shows.
    EXPECT_NE(store.saved.at("CubrikArchive").find("Ann\xef\xbf\xbd"), std::string::npos);
}

TEST_F(ArchiveManagerTest, MissingDefaultResourceIsAClearError) {
    Testing::TempFolder empty;
    // The resource root is shared by the whole process. The fixture's destructor sets it back, so
    // later tests find the real default again.
    Platform::Resources::SetRoot(empty.Path());
    auto loaded = ArchiveManager::Initialize();
    ASSERT_FALSE(loaded.Ok());
    // The message has to carry both the resource's name and the folder searched.
    EXPECT_NE(loaded.ErrorMessage().find("\"archive\""), std::string::npos) << loaded.ErrorMessage();
    EXPECT_NE(loaded.ErrorMessage().find(empty.Path().string()), std::string::npos) << loaded.ErrorMessage();
    // After a failed load the document stays null, the state in which SaveArchive refuses, so a
    // failed start cannot overwrite a stored archive.
    EXPECT_TRUE(ArchiveManager::archive.is_null());

    Testing::TempFolder::WriteFile(empty / "archive.json", "{ not json");
    // The same call is made again after a failure: an error is not remembered as a finished load,
    // so Initialize tries the resource anew.
    loaded = ArchiveManager::Initialize();
    ASSERT_FALSE(loaded.Ok());
    EXPECT_TRUE(ArchiveManager::archive.is_null());

    ArchiveManager::UseStore(nullptr);
    EXPECT_FALSE(ArchiveManager::Initialize().Ok());
}

// Two stores opened one after the other on the same folder stand for two launches. The inner block
// ends the first store's life, so the second can only know what reached the disk.
TEST_F(ArchiveManagerTest, ArchiveSurvivesARelaunchThroughTheFileStore) {
    Testing::TempFolder data;
    {
        Platform::FilePreferenceStore file(data.Path());
        ArchiveManager::UseStore(&file);
        Json& archive = Load();
        archive["props"]["init_count"] = 9;
        ASSERT_TRUE(ArchiveManager::SaveArchive());
        // Won after the last save point and then killed: that change is gone.
        archive["props"]["init_count"] = 10;
        // Drops the document in memory as the end of the process would. Without it the Load below
        // would hand back the 10 and read nothing from the file.
        ArchiveManager::Reset();
    }
    Platform::FilePreferenceStore relaunched(data.Path());
    // The manager was given the address of the first store, which no longer exists, so the new one
    // must be set before the next Load.
    ArchiveManager::UseStore(&relaunched);
    // The value 9 tells the cases apart: 3 would be the default, 10 the change that was not saved.
    EXPECT_EQ(Load()["props"]["init_count"], 9);
}

}  // namespace
