// Runs the built game binary headless from a test: a script in a test folder, the data folder
// beside it, a fixed seed and start clock, so every run of a script replays the same game.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/FilePreferenceStore.h"

namespace Testing {

struct HeadlessRun {
    int status = -1;     // the exit status, -1 when the process did not exit normally
    std::string errors;  // what it wrote to stderr
};

/// Writes script into dir/run.script and runs cubrik on it with dir/data as the data folder;
/// extra options (with a leading blank) go at the end of the command line.
inline HeadlessRun RunCubrik(const std::filesystem::path& dir, const std::string& script,
                             const std::string& extra = "") {
    std::ofstream(dir / "run.script") << script;
    const std::string command = std::string(CUBRIK_BINARY_DIR) + "/bin/cubrik --headless --script " +
                                (dir / "run.script").string() + " --seed 7 --clock 2026-03-07T23:50:00Z" +
                                " --data-dir " + (dir / "data").string() + extra + " 2>" +
                                (dir / "stderr.txt").string();
    const int raw = std::system(command.c_str());
    std::ifstream in(dir / "stderr.txt");
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

/// Stores the default archive with the guided first game finished into dataDir, as a returning
/// player has it; false when the store cannot be written.
inline bool StoreReturningPlayer(const std::filesystem::path& dataDir) {
    std::ifstream in(std::filesystem::path(CUBRIK_SOURCE_DIR) / "resources/archive.json");
    auto archive = nlohmann::ordered_json::parse(in);
    archive["newbie"]["force_guide_count"] = 3;
    archive["newbie"]["force_guide_finished"] = true;
    Platform::FilePreferenceStore store(dataDir);
    store.SetString("CubrikArchive", archive.dump());
    return store.Save();
}

}  // namespace Testing
