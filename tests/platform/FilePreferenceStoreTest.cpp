// The preference store must never lose the player's data: a save that fails or is cut short
// leaves the last good file, and a damaged file is moved aside, not overwritten.
#include "platform/FilePreferenceStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "tests/support/TempFolder.h"

namespace {

using Platform::AtomicFile;
using Platform::FilePreferenceStore;
using Step = AtomicFile::Step;

// Drives the preference store through real files, breaking its saves at chosen steps and feeding
// it damaged contents. Values live in memory until Save writes a temporary file, syncs it, renames
// it over the live file and syncs the folder; a hook given to the constructor is asked at each
// step and can make it fail. Opening a store reads the live file, moves a damaged one aside and
// clears leftover temporary files, so most tests save, reopen and compare. Cases about folder
// rights and competing writers run in forked children that report through their exit status.
bool AnyEntryContains(const Platform::MemoryLogSink& log, const std::string& text) {
    for (const auto& entry : log.entries)
        if (entry.find(text) != std::string::npos) return true;
    return false;
}

// Gives each test its own folder, a log kept in memory and a clock that stands still. Each scope
// is declared after the object it installs, so it is destroyed first and the installed log or
// clock is still alive while the scope ends. Keep that order when adding members.
class FilePreferenceStoreTest : public ::testing::Test {
protected:
    // A good file with one value, as an earlier run would have left it.
    std::string WriteGoodFile() {
        FilePreferenceStore store(folder.Path());
        store.SetString("CubrikArchive", R"({"username":"Ann"})");
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(store.Save());
        return Testing::TempFolder::ReadFile(store.Path());
    }
    std::filesystem::path StorePath() const { return folder / FilePreferenceStore::FILE_NAME; }

    Testing::TempFolder folder;
    Platform::MemoryLogSink log;
    Platform::ScopedLogSink logScope{log};
    // The time ends up in the names of files moved aside: 06:43:37 on this day becomes
    // 20261223-064337.
    Platform::ManualClock clock{Platform::DateTime::FromParts(2026, 12, 23, 6, 43, 37)};
    Platform::ScopedClock clockScope{clock};
};

TEST_F(FilePreferenceStoreTest, ValuesSurviveAReopen) {
    // Mixes multi-byte characters, quotes, a newline, a backslash and text that looks like JSON,
    // so faulty escaping on either side of the round trip would change it.
    const std::string awkward = "名字 \"quoted\"\n\\ {\"json\": [1]}";
    {
        FilePreferenceStore store(folder.Path());
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetString("a", "fallback"), "fallback");
        store.SetString("a", awkward);
        store.SetString("empty", "");
        EXPECT_FALSE(std::filesystem::exists(StorePath())) << "nothing reaches storage before Save";
        ASSERT_TRUE(store.Save());
    }
    FilePreferenceStore reopened(folder.Path());
    EXPECT_EQ(reopened.GetString("a"), awkward);
    // A key holding an empty value must still count as present after reloading.
    EXPECT_TRUE(reopened.HasKey("empty"));
    EXPECT_TRUE(AtomicFile::TempFilesFor(StorePath()).empty());
    // Starting without a file is normal for a first launch and must not leave a log entry.
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(FilePreferenceStoreTest, MissingFolderIsCreated) {
    FilePreferenceStore store(folder / "deep/er/cubrik");
    store.SetString("k", "v");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(FilePreferenceStore(folder / "deep/er/cubrik").GetString("k"), "v");
}

TEST_F(FilePreferenceStoreTest, FailedSaveKeepsTheLastGoodFile) {
    // SYNC_FOLDER is left out because the rename has already happened by then; that failure has
    // its own test below.
    const Step steps[] = {Step::OPEN_TEMP, Step::WRITE_TEMP, Step::SYNC_TEMP, Step::RENAME};
    for (const Step failing : steps) {
        SCOPED_TRACE(AtomicFile::StepName(failing));
        const std::string good = WriteGoodFile();
        // Drops entries from the previous round, which would otherwise satisfy the log checks for
        // this step.
        log.entries.clear();
        // The hook returns 0 to let a step proceed or an errno value to make it fail. ENOSPC is
        // the code whose system text is "No space left on device", which the log check looks for.
        FilePreferenceStore store(folder.Path(),
                                  [failing](Step step) { return step == failing ? ENOSPC : 0; });
        store.SetString("CubrikArchive", R"({"username":"Bob"})");
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(Testing::TempFolder::ReadFile(StorePath()), good);
        EXPECT_TRUE(AtomicFile::TempFilesFor(StorePath()).empty());
        EXPECT_TRUE(AnyEntryContains(log, "No space left on device")) << "the log line gives the reason";
        EXPECT_TRUE(AnyEntryContains(log, "last saved file is kept"));
        EXPECT_EQ(store.GetString("CubrikArchive"), R"({"username":"Bob"})") << "the game goes on in memory";
    }
}

TEST_F(FilePreferenceStoreTest, KilledSaveLeavesOldOrNewContents) {
    // Killed before the rename: the old file is what the next launch reads. Killed after it
    // (before the folder sync): the new one. The leftover temporary file is ignored, and removed
    // by the next launch.
    struct Case {
        Step killedAt;
        bool newVisible;
    };
    const Case cases[] = {{Step::OPEN_TEMP, false},
                          {Step::WRITE_TEMP, false},
                          {Step::SYNC_TEMP, false},
                          {Step::RENAME, false},
                          {Step::SYNC_FOLDER, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(AtomicFile::StepName(c.killedAt));
        const std::string good = WriteGoodFile();
        {
            // KILLED differs from an errno value: the save stops as a dying process would, without
            // tidying up, so a temporary file may stay behind.
            FilePreferenceStore store(folder.Path(),
                                      [&](Step step) { return step == c.killedAt ? AtomicFile::KILLED : 0; });
            store.SetString("CubrikArchive", R"({"username":"Bob"})");
            EXPECT_FALSE(store.Save());
        }
        // Opening the store is what removes the leftover, so the check for temporary files has to
        // come after this line.
        FilePreferenceStore relaunched(folder.Path());
        EXPECT_TRUE(AtomicFile::TempFilesFor(StorePath()).empty());
        EXPECT_EQ(relaunched.GetString("CubrikArchive"),
                  c.newVisible ? R"({"username":"Bob"})" : R"({"username":"Ann"})");
        // An interrupted save is not damage: the live file is whole, old or new, and nothing may
        // be moved aside.
        EXPECT_TRUE(relaunched.SetAsidePath().empty());
        relaunched.SetString("CubrikArchive", "{}");
        EXPECT_TRUE(relaunched.Save());
        EXPECT_EQ(FilePreferenceStore(folder.Path()).GetString("CubrikArchive"), "{}");
    }
}

TEST_F(FilePreferenceStoreTest, FailedFolderSyncStillCountsAsSaved) {
    WriteGoodFile();
    // At this step the new file already has its final name, so EIO here is logged while Save still
    // returns true. Returning false would tell the caller that the old contents remained.
    FilePreferenceStore store(folder.Path(), [](Step step) { return step == Step::SYNC_FOLDER ? EIO : 0; });
    store.SetString("CubrikArchive", "{}");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(FilePreferenceStore(folder.Path()).GetString("CubrikArchive"), "{}");
    EXPECT_TRUE(AnyEntryContains(log, "sync the folder"));
}

TEST_F(FilePreferenceStoreTest, DamagedFileIsMovedAsideNotOverwritten) {
    // Covers an empty file, an object cut short, valid JSON that is not an object, values that are
    // not strings, bytes that are not UTF-8, and NUL bytes. The last row passes its length, since
    // a string built from the bare literal would stop at the first NUL and repeat the empty case.
    const std::string damaged[] = {"",
                                   "{\"CubrikArchive\": \"{\\\"a\\\":1",
                                   "[\"CubrikArchive\"]",
                                   "null",
                                   "{\"CubrikArchive\": 5}",
                                   "{\"CubrikArchive\": {\"nested\": \"x\"}}",
                                   "{\"a\": \"\xff\xfe\"}",
                                   std::string("\0\0\0\0", 4)};
    for (const auto& text : damaged) {
        SCOPED_TRACE(testing::PrintToString(text));
        // The clock stands still, so a file set aside for the previous row would still hold the
        // expected name and this row would get a numbered one.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            std::filesystem::remove_all(entry.path());
        Testing::TempFolder::WriteFile(StorePath(), text);
        log.entries.clear();

        FilePreferenceStore store(folder.Path());
        const std::filesystem::path aside = folder / "preferences.json.damaged-20261223-064337";
        EXPECT_EQ(store.SetAsidePath(), aside);
        EXPECT_EQ(Testing::TempFolder::ReadFile(aside), text);
        EXPECT_FALSE(store.HasKey("CubrikArchive")) << "starts from the default";
        // Exactly one entry, naming the new place, so the player can find the old data.
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_NE(log.entries[0].find(aside.string()), std::string::npos) << log.entries[0];

        store.SetString("CubrikArchive", "{}");
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(Testing::TempFolder::ReadFile(aside), text) << "the damaged copy outlives later saves";
    }
}

TEST_F(FilePreferenceStoreTest, UnreadableFileAndRepeatedDamageGetDistinctNames) {
    // A folder where the file should be cannot be read; it is moved aside like damaged text.
    std::filesystem::create_directory(StorePath());
    FilePreferenceStore first(folder.Path());
    EXPECT_EQ(first.SetAsidePath(), folder / "preferences.json.damaged-20261223-064337");
    EXPECT_TRUE(std::filesystem::is_directory(first.SetAsidePath()));

    Testing::TempFolder::WriteFile(StorePath(), "{");
    FilePreferenceStore second(folder.Path());  // same second on the clock
    // The plain name is taken by the folder set aside above, so a counter is added instead of
    // replacing it.
    EXPECT_EQ(second.SetAsidePath(), folder / "preferences.json.damaged-20261223-064337-2");
    EXPECT_EQ(Testing::TempFolder::ReadFile(second.SetAsidePath()), "{");
}

// Runs body in a child process without root rights (root ignores folder permissions) and
// returns its result as the exit status; 2 means the rights could not be dropped.
template <class Body>
int RunAsUnprivilegedChild(Body body) {
    // The child must leave through _exit: returning would carry on with the remaining tests in a
    // second process, and running the fixture's destructors there would delete the folder the
    // parent still uses.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group is changed first, because after setuid the process no longer has the right to
        // change it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 3 means the child was ended by a signal, so a crash is not mistaken for a result of body.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

// 0 the save failed cleanly, 1 it claimed success, 2 setup.
int SaveAsUnprivilegedChild(const std::filesystem::path& folder) {
    return RunAsUnprivilegedChild([&] {
        FilePreferenceStore store(folder);
        // Proves the child can read the store. Without this, a folder it could not open at all
        // would look like a cleanly refused save.
        if (store.GetString("CubrikArchive") != R"({"username":"Ann"})") return 2;
        store.SetString("CubrikArchive", R"({"username":"Bob"})");
        return store.Save() ? 1 : 0;
    });
}

TEST_F(FilePreferenceStoreTest, SaveIntoReadOnlyFolderLeavesTheOldFile) {
    const std::string good = WriteGoodFile();
    namespace fs = std::filesystem;
    // Read and search without write: the live file can still be opened, but no temporary file can
    // be created beside it.
    fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    EXPECT_EQ(SaveAsUnprivilegedChild(folder.Path()), 0);
    EXPECT_EQ(Testing::TempFolder::ReadFile(StorePath()), good);
    EXPECT_TRUE(AtomicFile::TempFilesFor(StorePath()).empty());
}

TEST_F(FilePreferenceStoreTest, FolderThatCannotBeSearchedIsNeitherMissingNorOverwritten) {
    const std::string good = WriteGoodFile();
    namespace fs = std::filesystem;
    // Read and write without search: names can be listed but nothing inside can be reached, so
    // looking up the file fails with a permission error rather than "not found".
    fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                       fs::perms::group_write | fs::perms::others_read |
                                       fs::perms::others_write);
    // 0: the log gave the real reason and the save refused; 1: it called the file missing;
    // 4: it saved (over the player's file, had it been able to).
    const int result = RunAsUnprivilegedChild([&] {
        // Entries logged in the child stay in its own copy of memory, so they are judged here and
        // only a number goes back to the parent.
        Platform::MemoryLogSink childLog;
        Platform::ScopedLogSink scope(childLog);
        FilePreferenceStore store(folder.Path());
        store.SetString("CubrikArchive", "{}");
        if (store.Save()) return 4;
        if (AnyEntryContains(childLog, "does not exist")) return 1;
        return AnyEntryContains(childLog, "Permission denied") ? 0 : 5;
    });
    // Rights come back before the file is read and the folder removed; a parent that is not root
    // could do neither without them.
    fs::permissions(folder.Path(), fs::perms::owner_all);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Testing::TempFolder::ReadFile(StorePath()), good);
}

// Two processes saving into one folder as fast as they can, while a third reads: every read
// sees a whole store, the live file is never empty, and no save fails for want of its own
// temporary file.
TEST(FilePreferenceStoreProcesses, TwoWritersNeverShareATemporaryFile) {
    Testing::TempFolder folder;
    const std::filesystem::path live = folder / FilePreferenceStore::FILE_NAME;
    {
        FilePreferenceStore first(folder.Path());
        first.SetString("CubrikArchive", "{}");
        // The live file must exist before the writers start, because the reader counts an empty
        // text as a torn read.
        ASSERT_TRUE(first.Save());
    }
    constexpr int SAVES = 300;
    // Only the parent returns from this function, with the child's pid; the child saves in a loop
    // and exits inside it.
    auto writer = [&](const std::string& name) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        FilePreferenceStore store(folder.Path());
        // Failures become the exit status, which keeps just eight bits: 256 of them would read as
        // 0, hence the cap at 100.
        int failed = 0;
        for (int i = 0; i < SAVES; ++i) {
            // Large enough that a write takes a while and two of them overlap.
            store.SetString("CubrikArchive", std::string(20000 + i, name[0]));
            if (!store.Save()) ++failed;
        }
        ::_exit(failed > 100 ? 100 : failed);
    };
    const pid_t a = writer("a"), b = writer("b");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    int reads = 0, torn = 0, statusA = 0, statusB = 0;
    // With WNOHANG, waitpid gives 0 while the first writer still runs, so reading goes on until it
    // ends. The read comes before the check, so there is at least one.
    for (bool running = true; running; ++reads) {
        const std::string text = Testing::TempFolder::ReadFile(live);
        // The last argument turns off exceptions, so broken text comes back as a discarded value
        // that can be counted.
        if (text.empty() || nlohmann::json::parse(text, nullptr, false).is_discarded()) ++torn;
        running = ::waitpid(a, &statusA, WNOHANG) == 0;
    }
    ::waitpid(b, &statusB, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    for (int status : {statusA, statusB})
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "failed saves: " << WEXITSTATUS(status);
    EXPECT_TRUE(AtomicFile::TempFilesFor(live).empty());
    // Either writer may have saved last, so the test asks only that a value is there, not whose it
    // is.
    EXPECT_FALSE(FilePreferenceStore(folder.Path()).GetString("CubrikArchive").empty());
}

}  // namespace
