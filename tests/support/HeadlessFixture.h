// A test of the game binary run headless: a fresh folder per test for the script, the data
// folder and the dumps, removed afterwards, and the dumps and the stored archive read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "platform/FilePreferenceStore.h"
#include "tests/support/HeadlessRun.h"

namespace Testing {

/// A returning player's way into a round: the menu's play button.
inline constexpr const char* START_ROUND = "wait 0.5\ntap Main(Clone)/BtnPlay\nwait 1.5\n";

class HeadlessFixture : public ::testing::Test {
protected:
    /// The folder is named prefix-pid-test, so parallel runs of the suite do not meet.
    explicit HeadlessFixture(std::string prefix) : _prefix(std::move(prefix)) {}

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              (_prefix + "-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    /// Runs the script on the data folder as it stands; extra options as RunCubrik takes them.
    ::testing::AssertionResult RunScript(const std::string& script, const std::string& extra = "") {
        const HeadlessRun run = RunCubrik(dir, script, extra);
        if (run.status == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "exit " << run.status << ": " << run.errors;
    }
    std::string Dump(const std::string& name) const { return "dump " + (dir / name).string() + "\n"; }
    nlohmann::json Read(const std::string& name) const {
        std::ifstream in(dir / name);
        return nlohmann::json::parse(in);
    }
    /// The archive as the last run stored it.
    nlohmann::json Stored() const {
        Platform::FilePreferenceStore store(dir / "data");
        return nlohmann::json::parse(store.GetString("CubrikArchive"));
    }
    static bool WindowOpen(const nlohmann::json& dump, const std::string& name) {
        for (const auto& w : dump["windows"])
            if (w == name) return true;
        return false;
    }

    std::filesystem::path dir;

private:
    std::string _prefix;
};

}  // namespace Testing
