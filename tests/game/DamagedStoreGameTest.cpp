// A damaged preferences file costs the player only the value that was damaged: the real game,
// headless, starts on files with one bad value each and keeps the archive, the device id and the
// kept round wherever they are intact.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/HeadlessRun.h"
#include "tests/support/TempFolder.h"

namespace {

using Json = nlohmann::json;

constexpr const char* kDeviceId = "3f2a4b1c-0d5e-4f60-8a7b-9c8d7e6f5a4b";
// A round with one filled cell and one piece left in the tray. Its score of 10 is what the log
// line checked below names, so the two must change together.
constexpr const char* kRound =
    R"({"version":1,"board":["000000000","000000000","000000000","000000000","000000000","000000000",)"
    R"("000000000","000000000","000000001"],"tray":[{"shape":"SHAPE_1_1","rotation":0,"turns":0,"place":0}],)"
    R"("undo":null,"score":10,"streak":0,"revival_used":false,"rotate_mode":false,"round_date":"3-8",)"
    R"("start_time":0,"day_total_at_start":0})";

// The value is itself JSON text, so it is stored as an escaped string inside the file. dump()
// throws on invalid UTF-8, which is why the broken byte is put in only after this call.
std::string Member(const std::string& key, const std::string& value) {
    return Json(key).dump() + ":" + Json(value).dump();
}

// Starts from the shipped archive and marks the guide as finished, so that the game opens straight
// into a round. The total of 123456 is the mark by which the test knows the player's archive
// again.
std::string Archive(const std::string& username) {
    std::ifstream in(std::filesystem::path(CUBRIK_SOURCE_DIR) / "resources/archive.json");
    auto archive = nlohmann::ordered_json::parse(in);
    archive["newbie"]["force_guide_count"] = 3;
    archive["newbie"]["force_guide_finished"] = true;
    archive["score"]["score_total"] = 123456;
    archive["username"] = "NAME";
    std::string text = archive.dump();
    // The name goes in raw, after the dump, so it must hold nothing that JSON would escape. "NAME"
    // must not occur earlier in the text, as only the first match is replaced.
    text.replace(text.find("NAME"), 4, username);
    return text;
}

TEST(DamagedStoreGame, EachIntactValueOutlivesTheDamage) {
    const std::string archive = Member("CubrikArchive", Archive("Ann"));
    const std::string device = Member("CubrikDeviceId", kDeviceId);
    const std::string round = Member("CubrikRound", kRound);
    // Passing "NAME" leaves the marker in place for the next line. There 0xC3 opens a two-byte
    // sequence that the "n" after it does not complete.
    std::string brokenName = Member("CubrikArchive", Archive("NAME"));
    brokenName.replace(brokenName.find("NAME"), 4, "A\xc3n");
    struct Case {
        const char* what;
        std::string file;
        // False only where the round's own value is the damaged one.
        bool roundKept;
    };
    const Case cases[] = {
        {"a raw byte that is not UTF-8 in an unknown key",
         "{" + archive + "," + device + "," + round + ",\"lang\":\"e\xffn\"}", true},
        {"a raw NUL in an unknown key",
         "{" + archive + "," + device + "," + round + ",\"lang\":\"e" + std::string(1, '\0') + "n\"}", true},
        {"an unknown key holding an object",
         "{\"extra\":{\"a\":[1,2]}," + archive + "," + device + "," + round + "}", true},
        {"the round of the wrong type", "{" + archive + "," + device + ",\"CubrikRound\":17}", false},
        {"a file cut short after the round", "{" + archive + "," + device + "," + round + ",\"lang\":\"e",
         true},
        {"a broken byte in the archive's name", "{" + brokenName + "," + device + "," + round + "}", true},
    };
    // Each case has its own folder, so no store or damaged copy carries over to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::TempFolder dir;
        std::filesystem::create_directories(dir / "data");
        Testing::TempFolder::WriteFile(dir / "data/preferences.json", c.file);
        const Testing::HeadlessRun run =
            Testing::RunCubrik(dir.Path(),
                               "wait 0.5\ntap Main(Clone)/BtnPlay\nwait 1.5\ndump " +
                                   (dir / "after.json").string() + "\nkey back\n",
                               " --log " + (dir / "log.txt").string());
        ASSERT_EQ(run.status, 0) << run.errors;
        const Json dump = Json::parse(Testing::TempFolder::ReadFile(dir / "after.json"));
        EXPECT_EQ(dump["archive"]["score"]["score_total"], 123456) << "the archive is the player's";
        EXPECT_EQ(dump["guide"]["finished"], true) << "no first-game guide";
        const std::string log = Testing::TempFolder::ReadFile(dir / "log.txt");
        // Checked both ways: the line must be there when the round is intact and must be missing
        // when it is not.
        EXPECT_EQ(log.find("Round: continued the kept round, score 10") != std::string::npos, c.roundKept)
            << log;
        // The file cut short would not parse here as it was written, so this also shows that the
        // game stored a whole one again.
        const Json stored = Json::parse(Testing::TempFolder::ReadFile(dir / "data/preferences.json"));
        EXPECT_EQ(stored["CubrikDeviceId"], kDeviceId) << "the same backend account";
        // Each case must leave a copy of the damaged file beside the store; rfind with position 0
        // tests for the prefix, whatever follows it in the name.
        bool copied = false;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "data"))
            copied |= entry.path().filename().string().rfind("preferences.json.damaged-", 0) == 0;
        EXPECT_TRUE(copied);
    }
}

}  // namespace
