// The preference store kept as one JSON object of strings in a file of the data folder. Loading
// never loses data and never throws away what is intact: a damaged file is copied aside under a
// time-stamped name and every member that can still be read is used; a value that cannot is kept
// under "<key>Unreadable-<UTC time>". A file that cannot be read at all is moved aside. Saving is
// atomic, and a failed save leaves the last good file; in the background mode the caller's thread
// only encodes the values and a writer thread of the store's own writes them.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/PreferenceStore.h"

namespace Platform {

class FilePreferenceStore final : public PreferenceStore {
public:
    static constexpr const char* FILE_NAME = "preferences.json";

    /// Opens (and loads) the store file in folder, creating the folder when it is missing.
    /// Problems are logged; the store then works in memory. The hook is for tests.
    explicit FilePreferenceStore(std::filesystem::path folder, AtomicFile::FaultHook hook = {});

    std::string GetString(const std::string& key, const std::string& fallback = "") const override;
    bool HasKey(const std::string& key) const override;
    void SetString(const std::string& key, const std::string& value) override;
    void RemoveKey(const std::string& key) override;
    /// In the background mode, true once the values are handed to the writer; a failed write is
    /// logged there, and the next save writes every value again.
    bool Save() override;

    /// From now on Save returns without waiting for storage (for the frame loop); the store's end
    /// waits for the last write.
    void SaveInBackground();
    /// Blocks until every save made so far has reached storage (at once outside the background mode).
    void WaitForSaves();
    /// The background writer; null outside the background mode.
    const BackgroundFileWriter* writer() const { return _writer.get(); }

    const std::filesystem::path& Path() const { return _path; }
    /// Where a damaged file was copied (or, unreadable, moved) at load; empty when none was.
    const std::filesystem::path& SetAsidePath() const { return _setAside; }

private:
    void Load();
    void MoveAside(const std::string& reason);

    std::filesystem::path _path;
    std::filesystem::path _setAside;
    AtomicFile::FaultHook _hook;
    std::map<std::string, std::string> _values;
    // False when a damaged file could not be moved aside: saving would overwrite it.
    bool _mayWrite = true;
    // Last, so it is gone (its last write made) before anything it was handed from.
    std::unique_ptr<BackgroundFileWriter> _writer;
};

}  // namespace Platform
