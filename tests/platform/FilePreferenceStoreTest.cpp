// The preference store must never lose the player's data: a save that fails or is cut short
// leaves the last good file, and a damaged file is copied aside, not overwritten.
#include "platform/FilePreferenceStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "tests/support/TempFolder.h"

namespace {

using Platform::AtomicFile;
using Platform::FilePreferenceStore;
using Step = AtomicFile::Step;

// Exercises the preference store on real files in a temporary folder. A store reads its file when
// it is constructed, holds the values in memory, and writes them as a whole on Save: to a
// temporary file, which is synced and renamed over the live one, followed by a sync of the folder.
// A hook called with each step lets a test make that step fail, cut the save short or hold it up.
// The results are checked by opening a second store, by reading the raw file and by searching the
// captured log, for which this helper looks for a text inside any entry.
bool AnyEntryContains(const Platform::MemoryLogSink& log, const std::string& text) {
    for (const auto& entry : log.entries)
        if (entry.find(text) != std::string::npos) return true;
    return false;
}

// Gives a test an empty folder, a captured log and a clock that stands still. Members are
// destroyed in reverse order, so the two scopes end before the log and the clock they install.
class FilePreferenceStoreTest : public ::testing::Test {
protected:
    // A good file with one value, as an earlier run would have left it.
    std::string WriteGoodFile() {
        FilePreferenceStore store(folder.Path());
        store.SetString("CubrikArchive", R"({"username":"Ann"})");
        EXPECT_TRUE(store.Save());
        return Testing::TempFolder::ReadFile(store.Path());
    }
    std::filesystem::path StorePath() const { return folder / FilePreferenceStore::FILE_NAME; }

    Testing::TempFolder folder;
    Platform::MemoryLogSink log;
    Platform::ScopedLogSink logScope{log};
    // The copies of damaged files and the keys for unreadable values are named after this time: 23
    // December 2026, 06:43:37 becomes 20261223-064337.
    Platform::ManualClock clock{Platform::DateTime::FromParts(2026, 12, 23, 6, 43, 37)};
    Platform::ScopedClock clockScope{clock};
};

TEST_F(FilePreferenceStoreTest, ValuesSurviveAReopen) {
    // Holds what a JSON string has to escape or pass through whole: quotes, a newline, a
    // backslash, text that looks like JSON, and characters outside ASCII.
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
    // An empty value is still a value, not the same as a missing key.
    EXPECT_TRUE(reopened.HasKey("empty"));
    EXPECT_TRUE(AtomicFile::TempFilesFor(StorePath()).empty());
    // Covers the first opening too, when there was no file yet: that is normal and logs nothing.
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(FilePreferenceStoreTest, MissingFolderIsCreated) {
    FilePreferenceStore store(folder / "deep/er/cubrik");
    store.SetString("k", "v");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(FilePreferenceStore(folder / "deep/er/cubrik").GetString("k"), "v");
}

TEST_F(FilePreferenceStoreTest, FailedSaveKeepsTheLastGoodFile) {
    // SYNC_FOLDER is left out because the rename has been made by then and the save counts as
    // done.
    const Step steps[] = {Step::OPEN_TEMP, Step::WRITE_TEMP, Step::SYNC_TEMP, Step::RENAME};
    for (const Step failing : steps) {
        SCOPED_TRACE(AtomicFile::StepName(failing));
        const std::string good = WriteGoodFile();
        // Cleared so that the checks below see only the lines of this round's failing save.
        log.entries.clear();
        // The hook's result decides the step: an errno value makes it fail with that error, 0 lets
        // it go on.
        FilePreferenceStore store(folder.Path(),
                                  [failing](Step step) { return step == failing ? ENOSPC : 0; });
        store.SetString("CubrikArchive", R"({"username":"Bob"})");
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(Testing::TempFolder::ReadFile(StorePath()), good);
        // The failed save removes its own temporary file; no later launch is needed for that.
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
    // The hook is asked before the step is carried out, so a save killed at RENAME still leaves
    // the old file.
    const Case cases[] = {{Step::OPEN_TEMP, false},
                          {Step::WRITE_TEMP, false},
                          {Step::SYNC_TEMP, false},
                          {Step::RENAME, false},
                          {Step::SYNC_FOLDER, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(AtomicFile::StepName(c.killedAt));
        // The round before ended by saving "{}", so the known old contents have to be written
        // again.
        const std::string good = WriteGoodFile();
        {
            // KILLED ends the save where it stands, as the end of the process would, without the
            // tidying up that follows an ordinary error.
            FilePreferenceStore store(folder.Path(),
                                      [&](Step step) { return step == c.killedAt ? AtomicFile::KILLED : 0; });
            store.SetString("CubrikArchive", R"({"username":"Bob"})");
            // False even at SYNC_FOLDER, where the new contents are already in place: after a kill
            // the result does not tell which version is on disk.
            EXPECT_FALSE(store.Save());
        }
        // Construction alone removes the leftover, as the check below runs before anything is
        // saved.
        FilePreferenceStore relaunched(folder.Path());
        EXPECT_TRUE(AtomicFile::TempFilesFor(StorePath()).empty());
        EXPECT_EQ(relaunched.GetString("CubrikArchive"),
                  c.newVisible ? R"({"username":"Bob"})" : R"({"username":"Ann"})");
        // An interrupted save is not damage, so no copy is put aside.
        EXPECT_TRUE(relaunched.SetAsidePath().empty());
        relaunched.SetString("CubrikArchive", "{}");
        EXPECT_TRUE(relaunched.Save());
        EXPECT_EQ(FilePreferenceStore(folder.Path()).GetString("CubrikArchive"), "{}");
    }
}

// In the background mode Save returns while the disk is busy; a newer save replaces one that has
// not started, a failed write is logged and mended by the next save, and the store's end waits for
// the last write.
TEST_F(FilePreferenceStoreTest, BackgroundSavesReturnAtOnceAndTheLastOneAlwaysLands) {
    // These are atomic because the hook runs on the store's writing thread while the test reads
    // and sets them. They are declared outside the store's block, since its end still waits for a
    // write that calls the hook.
    std::atomic<bool> held{true};
    std::atomic<int> writes{0};
    std::atomic<int> failNext{0};
    auto hook = [&](Step step) {
        // The count goes up once per write, at its first step, and only the very first write is
        // held.
        if (step == Step::OPEN_TEMP && writes++ == 0)
            while (held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // exchange puts the flag back to 0 as it reads it, so exactly one write fails.
        if (step == Step::WRITE_TEMP && failNext.exchange(0)) return ENOSPC;
        return 0;
    };
    {
        FilePreferenceStore store(folder.Path(), hook);
        store.SaveInBackground();
        // Each round waits until the first write has begun. Otherwise "2" could replace "1" before
        // it started, and the counts below would not be fixed.
        for (const char* value : {"1", "2", "3"}) {
            store.SetString("a", value);
            EXPECT_TRUE(store.Save()) << "handed over while the first write is held";
            while (writes == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Has to come before WaitForSaves, which would otherwise wait for a write that cannot go
        // on.
        held = false;
        store.WaitForSaves();
        // The two writes are "1", which was held, and "3".
        EXPECT_EQ(store.writer()->Made(), 2u);
        EXPECT_EQ(store.writer()->Replaced(), 1u) << "2 was replaced by 3 before it started";
        EXPECT_EQ(FilePreferenceStore(folder.Path()).GetString("a"), "3");

        failNext = 1;
        store.SetString("a", "4");
        store.Save();
        store.WaitForSaves();
        // Save had returned before the write failed, so the log is where the failure shows.
        EXPECT_TRUE(AnyEntryContains(log, "Preferences: save failed, cannot write the temporary file"));
        EXPECT_EQ(FilePreferenceStore(folder.Path()).GetString("a"), "3") << "the last good file stays";
        EXPECT_TRUE(AtomicFile::TempFilesFor(StorePath()).empty());

        // Only b is set, but the store still holds a as "4" in memory and writes it along.
        store.SetString("b", "x");
        store.Save();
    }
    FilePreferenceStore reopened(folder.Path());
    EXPECT_EQ(reopened.GetString("a"), "4") << "the next save writes every value";
    EXPECT_EQ(reopened.GetString("b"), "x") << "the end waited for the last write";
}

TEST_F(FilePreferenceStoreTest, FailedFolderSyncStillCountsAsSaved) {
    WriteGoodFile();
    FilePreferenceStore store(folder.Path(), [](Step step) { return step == Step::SYNC_FOLDER ? EIO : 0; });
    store.SetString("CubrikArchive", "{}");
    // The rename has already put the new file in place, so the failed sync is only logged.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(FilePreferenceStore(folder.Path()).GetString("CubrikArchive"), "{}");
    EXPECT_TRUE(AnyEntryContains(log, "sync the folder"));
}

// Damage costs only what it touches: every member that can still be read is used as it is, a
// value that cannot is kept under a dated key, and the file's bytes are copied aside untouched.
TEST_F(FilePreferenceStoreTest, DamagedFileKeepsEveryIntactMember) {
    // These three are written as they stand in the file, with their quotes and escapes; the store
    // gives back the unescaped text.
    const std::string archive = R"("{\"username\":\"Ann\",\"score\":{\"score_total\":1234}}")";
    const std::string device = R"("3f2a4b1c-0d5e-4f60-8a7b-9c8d7e6f5a4b")";
    const std::string round = R"("{\"version\":1,\"score\":10}")";
    // The members that must come through whatever is wrong elsewhere. One case writes its own
    // archive instead, because there the archive is what is damaged.
    const std::string intact = R"("CubrikArchive": )" + archive + R"(, "CubrikDeviceId": )" + device;
    const std::string aside = "Unreadable-20261223-064337";
    struct Case {
        const char* what;
        std::string text;
        std::map<std::string, std::string> read;  // beyond the archive and the device id
        // Dated key and the member's raw text as the file had it, quotes included, with a byte
        // that is not valid text spelled out, such as \xFF.
        std::map<std::string, std::string> keptAside;
    };
    // UTF-8 for U+FFFD, the replacement character, which takes the place of a byte that cannot be
    // read.
    const std::string fffd = "\xEF\xBF\xBD";
    // The literal after \xff is split because a hex escape would take the following b as another
    // digit. The one with the NUL is given its length, 13, because it would otherwise end at the
    // NUL. Members cut short at the end of the file are not kept under a dated key; they survive
    // only in the copy of the file.
    const Case cases[] = {
        {"a raw invalid byte in another value",
         "{" + intact + ", \"CubrikRound\": " + round +
             ", \"x\": \"a\xff"
             "b\"}",
         {{"CubrikRound", R"({"version":1,"score":10})"}, {"x", "a" + fffd + "b"}},
         {{"x" + aside, "\"a\\xFFb\""}}},
        {"a raw NUL in another value",
         "{" + intact + std::string(", \"x\": \"a\0b\"}", 13),
         {{"x", "a" + fffd + "b"}},
         {{"x" + aside, "\"a\\x00b\""}}},
        {"a broken byte inside the archive's own text",
         R"({"CubrikArchive": "{\"username\":\"A)"
         "\xc3"
         R"(\",\"score\":{\"score_total\":1234}}", "CubrikDeviceId": )" +
             device + "}",
         {},
         {{"CubrikArchive" + aside, R"("{\"username\":\"A\xC3\",\"score\":{\"score_total\":1234}}")"}}},
        {"an unknown key holding a number",
         "{" + intact + ", \"CubrikRound\": " + round + ", \"volume\": 5}",
         {{"CubrikRound", R"({"version":1,"score":10})"}},
         {{"volume" + aside, "5"}}},
        {"the round of the wrong type",
         "{" + intact + R"(, "CubrikRound": {"version": 1, "board": ["0"]}})",
         {},
         {{"CubrikRound" + aside, R"({"version": 1, "board": ["0"]})"}}},
        {"null and an array among good members",
         "{\"a\": null, " + intact + ", \"b\": [1, \"]\"], \"CubrikRound\": " + round + "}",
         {{"CubrikRound", R"({"version":1,"score":10})"}},
         {{"a" + aside, "null"}, {"b" + aside, R"([1, "]"])"}}},
        {"cut short in the middle of the round", "{" + intact + R"(, "CubrikRound": "{\"vers)", {}, {}},
        {"cut short after a comma", "{" + intact + ",", {}, {}},
        {"something after the object", "{" + intact + "}\n}garbage", {}, {}},
        {"a key with a broken byte",
         "{" + intact + ", \"k\xff\": \"v\"}",
         {},
         {{"k" + fffd + aside, "\"v\""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock stands still, so a copy left from the round before would push this one to a
        // name with a number added.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            std::filesystem::remove_all(entry.path());
        Testing::TempFolder::WriteFile(StorePath(), c.text);
        log.entries.clear();

        std::map<std::string, std::string> expected = c.read;
        expected["CubrikDeviceId"] = "3f2a4b1c-0d5e-4f60-8a7b-9c8d7e6f5a4b";
        // Every case expects an archive: the plain one, or, where its own text is broken, the one
        // with the replacement character.
        if (!expected.count("CubrikArchive"))
            expected["CubrikArchive"] =
                std::string(c.what).find("archive's own") != std::string::npos
                    ? R"({"username":"A)" + fffd + R"(","score":{"score_total":1234}})"
                    : R"({"username":"Ann","score":{"score_total":1234}})";
        // The raw texts are ordinary values of the store under their dated keys, so they are read
        // back like the others.
        for (const auto& [key, value] : c.keptAside) expected[key] = value;
        {
            FilePreferenceStore store(folder.Path());
            const std::filesystem::path copy = folder / "preferences.json.damaged-20261223-064337";
            EXPECT_EQ(store.SetAsidePath(), copy);
            EXPECT_EQ(Testing::TempFolder::ReadFile(copy), c.text) << "the damaged file's bytes are kept";
            EXPECT_TRUE(AnyEntryContains(log, copy.string()));
            // The fallback text tells a missing key from one with an empty value.
            for (const auto& [key, value] : expected)
                EXPECT_EQ(store.GetString(key, "<absent>"), value) << key;
            for (const auto& [key, value] : c.keptAside)
                EXPECT_TRUE(AnyEntryContains(log, "kept it as it was under \"" + key + "\"")) << key;
            EXPECT_TRUE(store.Save());
        }
        log.entries.clear();
        FilePreferenceStore reopened(folder.Path());
        EXPECT_TRUE(reopened.SetAsidePath().empty()) << "the saved file is whole again";
        EXPECT_TRUE(log.entries.empty());
        // The raw texts were saved with the rest, so they are still there after the damaged file
        // has been replaced.
        for (const auto& [key, value] : expected)
            EXPECT_EQ(reopened.GetString(key, "<absent>"), value) << key;
    }
}

TEST_F(FilePreferenceStoreTest, FileWithNothingReadableIsCopiedAsideAndStartsEmpty) {
    // An array and null are valid JSON but hold no members, so they count as damaged too. The NULs
    // need their length given, since a plain literal would end at the first.
    const std::string damaged[] = {"", "[\"CubrikArchive\"]", "null", std::string("\0\0\0\0", 4),
                                   "{\"Cubrik"};
    for (const auto& text : damaged) {
        // PrintToString makes the NUL bytes visible in a failure message.
        SCOPED_TRACE(testing::PrintToString(text));
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            std::filesystem::remove_all(entry.path());
        Testing::TempFolder::WriteFile(StorePath(), text);
        FilePreferenceStore store(folder.Path());
        const std::filesystem::path aside = folder / "preferences.json.damaged-20261223-064337";
        EXPECT_EQ(store.SetAsidePath(), aside);
        EXPECT_EQ(Testing::TempFolder::ReadFile(aside), text);
        EXPECT_FALSE(store.HasKey("CubrikArchive")) << "starts from the default";
        store.SetString("CubrikArchive", "{}");
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(Testing::TempFolder::ReadFile(aside), text) << "the damaged copy outlives later saves";
    }
}

TEST_F(FilePreferenceStoreTest, EscapesAndUnicodeReadAsJsonHasThem) {
    Testing::TempFolder::WriteFile(
        StorePath(), R"({"a": "\u540d\ud83d\ude00 \"q\" \\ \/ \b\f\n\r\t", "nul": "x\u0000y"})");
    FilePreferenceStore store(folder.Path());
    // A NUL written as an escape is valid JSON, while the raw byte in the damaged files is not.
    EXPECT_TRUE(store.SetAsidePath().empty());
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(store.GetString("a"), "\xE5\x90\x8D\xF0\x9F\x98\x80 \"q\" \\ / \b\f\n\r\t");
    EXPECT_EQ(store.GetString("nul"), std::string("x\0y", 3)) << "an escaped NUL is text like any other";
}

TEST_F(FilePreferenceStoreTest, UnreadableFileAndRepeatedDamageGetDistinctNames) {
    // A folder where the file should be cannot be read; it is moved aside like damaged text.
    std::filesystem::create_directory(StorePath());
    FilePreferenceStore first(folder.Path());
    EXPECT_EQ(first.SetAsidePath(), folder / "preferences.json.damaged-20261223-064337");
    // It was moved, not copied, so what now stands under the new name is the folder itself.
    EXPECT_TRUE(std::filesystem::is_directory(first.SetAsidePath()));

    Testing::TempFolder::WriteFile(StorePath(), "{");
    FilePreferenceStore second(folder.Path());  // same second on the clock
    // The second copy takes the next number, so the first is not overwritten.
    EXPECT_EQ(second.SetAsidePath(), folder / "preferences.json.damaged-20261223-064337-2");
    EXPECT_EQ(Testing::TempFolder::ReadFile(second.SetAsidePath()), "{");
}

// Runs body in a child process without root rights (root ignores folder permissions) and
// returns its result as the exit status; 2 means the rights could not be dropped.
template <class Body>
int RunAsUnprivilegedChild(Body body) {
    const pid_t pid = ::fork();
    // The child must leave through _exit. If it returned, it would run the remaining tests and the
    // fixture's destructor on the parent's folder.
    if (pid == 0) {
        // The group goes first: once the user id has been given up, the process may no longer
        // change its group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 3 stands for a child that was ended by a signal; the bodies here do not return it
    // themselves.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

// 0 the save failed cleanly, 1 it claimed success, 2 setup.
int SaveAsUnprivilegedChild(const std::filesystem::path& folder) {
    return RunAsUnprivilegedChild([&] {
        FilePreferenceStore store(folder);
        // Shows that the child can read the file, so that the save's failure comes from writing.
        if (store.GetString("CubrikArchive") != R"({"username":"Ann"})") return 2;
        store.SetString("CubrikArchive", R"({"username":"Bob"})");
        return store.Save() ? 1 : 0;
    });
}

TEST_F(FilePreferenceStoreTest, SaveIntoReadOnlyFolderLeavesTheOldFile) {
    const std::string good = WriteGoodFile();
    namespace fs = std::filesystem;
    // Reading and searching stay allowed and only writing is taken away: the store can load its
    // file but cannot create a temporary one beside it.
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
    // Without the execute right, the names in the folder can be listed but no file in it can be
    // opened.
    fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                       fs::perms::group_write | fs::perms::others_read |
                                       fs::perms::others_write);
    // 0: the log gave the real reason and the save refused; 1: it called the file missing;
    // 4: it saved (over the player's file, had it been able to).
    const int result = RunAsUnprivilegedChild([&] {
        // The child has its own copy of memory, so the parent never sees its log; the entries must
        // be searched here and the finding passed on as the exit status.
        Platform::MemoryLogSink childLog;
        Platform::ScopedLogSink scope(childLog);
        FilePreferenceStore store(folder.Path());
        store.SetString("CubrikArchive", "{}");
        if (store.Save()) return 4;
        if (AnyEntryContains(childLog, "does not exist")) return 1;
        // 5 means that the save refused but the log did not give the reason.
        return AnyEntryContains(childLog, "Permission denied") ? 0 : 5;
    });
    // The parent needs these rights itself to read the file again.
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
        // The live file must exist before the reading begins, because an empty read counts as
        // torn.
        FilePreferenceStore first(folder.Path());
        first.SetString("CubrikArchive", "{}");
        ASSERT_TRUE(first.Save());
    }
    constexpr int SAVES = 300;
    // Only the parent returns from this function, with the child's process id; the child saves in
    // its loop and leaves through _exit.
    auto writer = [&](const std::string& name) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        FilePreferenceStore store(folder.Path());
        // Reported as the exit status, which keeps only eight bits: 256 failures out of 300 would
        // come back as 0, so the count is capped at 100.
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
    // Reads for as long as the first writer runs; the second is waited for after the loop.
    for (bool running = true; running; ++reads) {
        const std::string text = Testing::TempFolder::ReadFile(live);
        // With exceptions turned off, parse marks a broken text as discarded instead of throwing.
        if (text.empty() || nlohmann::json::parse(text, nullptr, false).is_discarded()) ++torn;
        // With WNOHANG, waitpid returns 0 while the child runs. The call that finds it ended also
        // fills statusA, so this child must not be waited for again.
        running = ::waitpid(a, &statusA, WNOHANG) == 0;
    }
    ::waitpid(b, &statusB, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    for (int status : {statusA, statusB})
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "failed saves: " << WEXITSTATUS(status);
    // Checked after both children have ended, when no temporary file can still be in use.
    EXPECT_TRUE(AtomicFile::TempFilesFor(live).empty());
    EXPECT_FALSE(FilePreferenceStore(folder.Path()).GetString("CubrikArchive").empty());
}

}  // namespace
