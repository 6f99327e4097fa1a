// Seeded headless scripts whose dumps and stored preferences must match files recorded by an
// earlier build of the game: a guided first game, a round with turns, the save box, undo, a
// revival and the round's ends, and a round continued from a record the earlier build kept. A
// change to the play session that should not change the game keeps these files as they are.
//
// After a change that is meant to alter play, record them again and review the difference:
//   CUBRIK_GOLDEN_RECORD=1 build/test/tests/cubrik_game_tests --gtest_filter='Golden*'
//   git diff tests/game/golden
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/HeadlessRun.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct GoldenScript {
    const char* name;
    /// How the data folder starts: "new" (a first launch), "returning" (the guide done), or the
    /// name of another script whose recorded store it starts from.
    const char* start;
    /// The script; each "DUMP" line writes the next numbered dump.
    const char* script;
};

constexpr const char* kPlay = "wait 1\ntap Main(Clone)/BtnPlay\nwait 1.5\n";

const std::vector<GoldenScript>& Scripts() {
    static const std::vector<GoldenScript> scripts{
        {"guide", "new",
         "wait 1\ntap Main(Clone)/BtnPlay\nwait 1.5\nDUMP\n"
         "drag tray 1 to 4 4\nwait 0.3\nDUMP\nwait 4\n"
         "drag tray 1 to 3 3\nwait 4\nDUMP\n"
         "drag tray 1 to 4 3\nwait 4\nDUMP\n"
         "tap Guide4(Clone)/Panel/BtnStart\nwait 1.5\nDUMP\nkey back\n"},
        {"rotations", "returning",
         "PLAY"
         "DUMP\ntap rotate\ntap piece 0\ntap piece 0\ntap piece 1\nDUMP\n"
         "drag tray 0 to 4 4\nwait 1\nDUMP\n"
         "drag tray 0 to 0 0\nwait 1\ntap rotate\nDUMP\n"
         "setup 111111100 000000000 000000000 000000000 000000000 000000000 000000000 000000000 000000000 "
         "SHAPE_2_1:0 SHAPE_1_1:0 SHAPE_3_1:90\nwait 0.2\n"
         "tap rotate\ntap piece 0\nDUMP\ndrag tray 0 to 8 0\nwait 2\nDUMP\n"
         // The last prop spent: rotate mode ends and the props window opens over the round.
         "tap piece 0\ntap piece 0\ndrag tray 0 to 4 4\nwait 0.5\nDUMP\n"
         "tap PropsUIWindow(Clone)/Main/Btn_Close\nwait 0.5\n"
         "tap Game(Clone)/Root/Btn_Revoke\nwait 1.2\nDUMP\nkey back\n"},
        {"savebox", "returning",
         "PLAY"
         "drag tray 0 to savebox\nwait 0.3\nDUMP\n"
         "drag tray 0 to savebox\nwait 0.3\nDUMP\n"
         "drag savebox to 4 4\nwait 1\nDUMP\n"
         "setup 000000000 000000000 000000000 000000000 000000000 000000000 000000000 000000000 000000000 "
         "SHAPE_1_1:0 SHAPE_2_1:0 SHAPE_3_2:0\nwait 0.2\n"
         "drag tray 0 to savebox\nwait 0.3\ndrag tray 0 to 0 0\nwait 0.3\n"
         "drag tray 0 to savebox\nwait 0.3\nDUMP\n"
         "drag tray 0 to 2 2\nwait 1.5\nDUMP\n"
         "drag savebox to 6 6\nwait 0.5\nDUMP\n"
         "tap Game(Clone)/Root/Btn_Revoke\nwait 1.2\nDUMP\nkey back\n"},
        {"undo", "returning",
         "PLAY"
         "drag tray 0 to 4 4\nwait 0.5\nDUMP\n"
         "tap Game(Clone)/Root/Btn_Revoke\nwait 1.2\nDUMP\n"
         "drag tray 1 to 0 0\nwait 0.5\ndrag tray 0 to 6 6\nwait 0.5\nDUMP\n"
         "tap Game(Clone)/Root/Btn_Revoke\nwait 1.2\nDUMP\n"
         "setup 111111110 000000000 000000000 000000000 000000000 000000000 000000000 000000000 000000000 "
         "SHAPE_1_1:0 SHAPE_2_1:0 SHAPE_3_1:0\nwait 0.2\n"
         "drag tray 0 to 8 0\nwait 2\nDUMP\nkey back\n"},
        // Squares only (the debug panel's switch), dropped where no line fills: the fifth fits nowhere.
        {"revival", "returning",
         "wait 0.5\ntap Main(Clone)/BtnTest\nwait 0.3\ntap Test(Clone)/Main/ItemBlock/Toggle\n"
         "tap Test(Clone)/Main/BtnClose\nwait 0.5\ntap Main(Clone)/BtnPlay\nwait 1.5\nDUMP\n"
         "drag tray 0 to 3 3\nwait 0.3\ndrag tray 0 to 7 1\nwait 0.3\ndrag tray 0 to 1 7\nwait 1\nDUMP\n"
         "drag tray 0 to 5 7\nwait 0.5\nDUMP\nwait 1\nDUMP\n"
         "tap GameEnd(Clone)/Main/BtnResurgence\nwait 1.5\nDUMP\n"
         "drag tray 0 to 1 7\nwait 0.3\ndrag tray 0 to 5 7\nwait 2.5\nDUMP\n"
         "tap GameEnd(Clone)/Main/BtnHome\nwait 1.5\nDUMP\n"
         "tap Main(Clone)/BtnPlay\nwait 1.5\nDUMP\nkey back\n"},
        {"continued", "rotations",
         "PLAY"
         "DUMP\ndrag tray 0 to 4 4\nwait 1\nDUMP\n"
         "drag tray 0 to 2 6\nwait 1\nDUMP\nkey back\n"},
    };
    return scripts;
}

void PrintTo(const GoldenScript& golden, std::ostream* out) {
    *out << golden.name;
}

std::string Expand(const GoldenScript& golden, const fs::path& dir, int& dumps) {
    const std::string text = golden.script;
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // "PLAY" may run into the next line: the literals are joined without a newline.
        for (;;) {
            if (line.rfind("PLAY", 0) == 0) {
                out += kPlay;
                line.erase(0, 4);
            } else {
                break;
            }
        }
        if (line == "DUMP")
            out += "dump " + (dir / ("dump" + std::to_string(++dumps) + ".json")).string() + "\n";
        else if (!line.empty())
            out += line + "\n";
    }
    return out;
}

fs::path GoldenFolder(const std::string& name) {
    return fs::path(CUBRIK_SOURCE_DIR) / "tests/game/golden" / name;
}

/// What of a dump the game decides: its own members and the texts of the round's screens. The
/// rest (rects, ink, every drawn object) follows from them and the engine's layout.
Json Essential(const Json& dump) {
    Json out = Json::object();
    for (const auto& [key, value] : dump.items()) {
        // The keyboard's focus came after these recordings (no script here uses Tab); KeyboardReachTest
        // checks it.
        if (key == "focus") continue;
        if (key != "objects") {
            out[key] = value;
            continue;
        }
        Json texts = Json::array();
        for (const Json& object : value) {
            const std::string path = object.value("path", "");
            if (!object.contains("text")) continue;
            if (path.rfind("Game(Clone)/", 0) != 0 && path.rfind("GameEnd(Clone)/", 0) != 0) continue;
            // The hint button came after these recordings; HintGameTest checks what it says.
            if (path.rfind("Game(Clone)/Root/Btn_Hint/", 0) == 0) continue;
            texts.push_back({{"path", path}, {"text", object["text"]}});
        }
        out["texts"] = texts;
    }
    return out;
}

/// The store with its JSON texts opened, so that a difference names the member.
Json OpenStore(const std::string& text) {
    Json store = Json::parse(text);
    for (auto& [key, value] : store.items())
        if (value.is_string()) {
            Json inner = Json::parse(value.get<std::string>(), nullptr, false);
            if (!inner.is_discarded() && inner.is_structured()) value = inner;
        }
    return store;
}

std::string Normalised(std::string text, const fs::path& dir) {
    const std::string from = dir.string();
    for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), "RUN");
    return text;
}

/// The first few places where two documents differ, as JSON patch operations.
std::string Differences(const Json& expected, const Json& actual) {
    const nlohmann::json patch =
        nlohmann::json::diff(nlohmann::json::parse(expected.dump()), nlohmann::json::parse(actual.dump()));
    std::string out;
    for (std::size_t i = 0; i < patch.size() && i < 8; ++i) {
        std::string op = patch[i].dump();
        if (op.size() > 400) op = op.substr(0, 400) + "...";
        out += "\n  " + op;
    }
    return out;
}

class Golden : public ::testing::TestWithParam<GoldenScript> {};

TEST_P(Golden, DumpsAndStoreMatchTheRecordedOnes) {
    const GoldenScript& golden = GetParam();
    Testing::TempFolder folder;
    const fs::path dir = folder.Path();
    fs::create_directories(dir / "data");
    const std::string start = golden.start;
    if (start == "returning") {
        ASSERT_TRUE(Testing::StoreReturningPlayer(dir / "data"));
    } else if (start != "new") {
        // The store an earlier build kept, round and all.
        const fs::path kept = GoldenFolder(start) / "preferences.json";
        ASSERT_TRUE(fs::exists(kept)) << kept;
        fs::copy_file(kept, dir / "data" / "preferences.json");
    }
    int dumps = 0;
    const std::string script = Expand(golden, dir, dumps);
    const auto run = Testing::RunCubrik(dir, script);
    ASSERT_EQ(run.status, 0) << run.errors;

    std::vector<std::pair<std::string, Json>> outputs;
    for (int i = 1; i <= dumps; ++i) {
        const std::string name = "dump" + std::to_string(i) + ".json";
        const std::string text = Testing::TempFolder::ReadFile(dir / name);
        ASSERT_FALSE(text.empty()) << name;
        outputs.emplace_back(name, Essential(Json::parse(Normalised(text, dir))));
    }
    const std::string store = Testing::TempFolder::ReadFile(dir / "data" / "preferences.json");
    ASSERT_FALSE(store.empty());

    const fs::path recorded = GoldenFolder(golden.name);
    if (std::getenv("CUBRIK_GOLDEN_RECORD")) {
        fs::create_directories(recorded);
        for (const auto& [name, json] : outputs)
            Testing::TempFolder::WriteFile(recorded / name, json.dump(1) + "\n");
        // The store as the game wrote it: a later script starts from it.
        Testing::TempFolder::WriteFile(recorded / "preferences.json", store);
        GTEST_SKIP() << "recorded into " << recorded;
    }
    for (const auto& [name, json] : outputs) {
        const std::string text = Testing::TempFolder::ReadFile(recorded / name);
        ASSERT_FALSE(text.empty()) << "nothing recorded at " << recorded / name;
        const Json expected = Json::parse(text);
        EXPECT_TRUE(expected == json)
            << golden.name << "/" << name << " differs:" << Differences(expected, json);
    }
    const Json expected = OpenStore(Testing::TempFolder::ReadFile(recorded / "preferences.json"));
    const Json actual = OpenStore(store);
    EXPECT_TRUE(expected == actual) << golden.name
                                    << "/preferences.json differs:" << Differences(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(Scripts, Golden, ::testing::ValuesIn(Scripts()),
                         [](const ::testing::TestParamInfo<GoldenScript>& info) { return info.param.name; });

}  // namespace
