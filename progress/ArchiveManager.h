// The save archive: the one JSON document that holds everything the player keeps between
// launches. It is loaded once at start-up, changed in place by every feature through the typed
// helpers of ArchiveValue, and written back whole at the save points.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "platform/PreferenceStore.h"
#include "platform/Result.h"

namespace Main {

class ArchiveManager final {
public:
    /// The document; null until Initialize has run. Member order is kept as loaded.
    static inline nlohmann::ordered_json archive;

    /// The store that Initialize reads and SaveArchive writes; app/ installs the player's file
    /// store, tests a memory one. Must outlive every use.
    static void UseStore(Platform::PreferenceStore* store);

    /// Loads the document on the first call and returns it; later calls return the same one.
    /// Every call logs the document in memory, indented.
    /// Fails (with a message naming what is missing) only when the default document cannot
    /// be loaded or no store is installed; the archive is then left null.
    static Platform::Result<nlohmann::ordered_json*> Initialize();

    /// Writes the whole document, compact, under the archive key and flushes the store.
    /// False when nothing could be written (not loaded, no store, storage failure).
    static bool SaveArchive();

    /// "CubrikArchive".
    static std::string CreateArchiveKey();

    /// Puts the values that live beside the archive in the same store (the running round) just
    /// before each save, so that they reach storage with the archive in one atomic write.
    static inline std::function<void(Platform::PreferenceStore&)> beforeSave;
    /// The store in use; null before UseStore.
    static Platform::PreferenceStore* CurrentStore();

    /// Forgets the document and the store, as at process start. For tests.
    static void Reset();

private:
    static void KeepUnreadable(const std::string& text);
    static nlohmann::ordered_json* LogLoaded();
};

}  // namespace Main
