// Whole-file replacement that survives a crash at any instant: the new contents go to a
// temporary file of this write alone in the same folder, are flushed and synced, renamed over
// the old file, and the folder is synced so the rename itself is durable. A reader sees the old
// file or the new one, never a mix, even while several processes write the same file. Tests
// step in between the system calls through a fault hook.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace Platform {

class AtomicFile final {
public:
    enum class Step { OPEN_TEMP, WRITE_TEMP, SYNC_TEMP, RENAME, SYNC_FOLDER };

    /// What a fault hook returns: 0 to go on, an errno value to fail that step as the system
    /// would, or KILLED to stop dead right there, leaving everything on disk as it is.
    static constexpr int KILLED = -1;
    using FaultHook = std::function<int(Step)>;

    /// Replaces path with contents. On failure the previous file is untouched and the
    /// temporary file is removed (unless the hook said KILLED).
    static Status Write(const std::filesystem::path& path, std::string_view contents,
                        const FaultHook& hook = {});

    /// The temporary files of writes to path that are still on disk: "NAME.tmp-PID-N" beside it,
    /// each made exclusively by one write, so two writers never share one.
    static std::vector<std::filesystem::path> TempFilesFor(const std::filesystem::path& path);
    /// Removes the temporary files that killed writes to path left behind: those of processes
    /// that are gone, and this process's own (it writes nothing while it calls this).
    static void RemoveLeftovers(const std::filesystem::path& path);

    /// Reads a whole file. A missing file is an error whose message says so.
    static Result<std::string> Read(const std::filesystem::path& path);

    static const char* StepName(Step step);
};

}  // namespace Platform
