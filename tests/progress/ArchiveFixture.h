// Shared set-up for the progress suites: an empty memory store, a captured log, a pinned clock
// and a domestic player, with the archive forgotten before and after each test.
#pragma once

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "progress/ArchiveManager.h"
#include "progress/Helper.h"
#include "tests/support/MemoryPreferenceStore.h"
#include "tests/support/ProgressState.h"

namespace Testing {

class ArchiveFixture : public ::testing::Test {
protected:
    ArchiveFixture() {
        ResetProgressState();
        Main::ArchiveManager::UseStore(&store);
        Main::Helper::SetRegionOffsetHours(8);
    }
    ~ArchiveFixture() override {
        ResetProgressState();
        Platform::Resources::SetRoot({});
    }

    /// Loads the archive from whatever the store holds; fails the test when that fails.
    nlohmann::ordered_json& Load() {
        auto loaded = Main::ArchiveManager::Initialize();
        EXPECT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        return Main::ArchiveManager::archive;
    }

    bool Logged(const std::string& text) const {
        for (const auto& entry : log.entries)
            if (entry.find(text) != std::string::npos) return true;
        return false;
    }

    Platform::MemoryPreferenceStore store;
    Platform::MemoryLogSink log;
    Platform::ScopedLogSink logScope{log};
    Platform::ManualClock clock{Platform::DateTime::FromParts(2026, 12, 23, 4, 0, 0)};
    Platform::ScopedClock clockScope{clock};
};

}  // namespace Testing
