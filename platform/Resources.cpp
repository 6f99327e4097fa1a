// The root is looked up once and kept; a resource path that is absolute or holds ".." is refused before it is
// joined, so no name reaches outside the resource folder.
#include "platform/Resources.h"

#include <array>
#include <optional>
#include <vector>

#include "platform/AtomicFile.h"

namespace Platform {

namespace {

// Turns a relative resource name into a file on disk and, through ReadText, into its text.
// ReadText relies on Locate, which checks the name, asks Root for the folder and tries the file
// endings in turn. Failures travel up as Result errors that name the resource. The one thing kept
// between calls is the explicit root set by SetRoot; while it is unset, Root searches the
// candidate folders again at each call.
std::optional<std::filesystem::path>& ExplicitRoot() {
    static std::optional<std::filesystem::path> root;
    return root;
}

// Order is priority, since Root takes the first that is a directory. An executable
// /opt/game/bin/cubrik gives /opt/game/bin/resources, then /opt/game/share/cubrik/resources. If
// the link cannot be read, just the compiled-in folder remains, when there is one.
std::vector<std::filesystem::path> Candidates() {
    std::vector<std::filesystem::path> candidates;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path bin = exe.parent_path();
        candidates.push_back(bin / "resources");
        candidates.push_back(bin.parent_path() / "share/cubrik/resources");
    }
#ifdef CUBRIK_SOURCE_RESOURCES
    candidates.emplace_back(CUBRIK_SOURCE_RESOURCES);
#endif
    return candidates;
}

// Compares whole path components, so "a..b" passes, while "a/../b" is refused even though it would
// stay inside the root.
bool IsSafeRelative(const std::filesystem::path& path) {
    if (path.empty() || path.is_absolute() || path.has_root_name()) return false;
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

}  // namespace

// An explicit root that is not a directory is an error; the search does not fall back to the
// candidates, so a mistyped folder shows up.
Result<std::filesystem::path> Resources::Root() {
    if (ExplicitRoot()) {
        std::error_code ec;
        if (std::filesystem::is_directory(*ExplicitRoot(), ec)) return *ExplicitRoot();
        return Result<std::filesystem::path>::Fail("the resource folder " + ExplicitRoot()->string() +
                                                   " does not exist");
    }
    std::string tried;
    for (const auto& candidate : Candidates()) {
        std::error_code ec;
        if (std::filesystem::is_directory(candidate, ec)) return candidate;
        tried += (tried.empty() ? "" : ", ") + candidate.string();
    }
    return Result<std::filesystem::path>::Fail("no resource folder found (looked in " + tried + ")");
}

void Resources::SetRoot(const std::filesystem::path& folder) {
    if (folder.empty())
        ExplicitRoot().reset();
    else
        ExplicitRoot() = folder;
}

Result<std::filesystem::path> Resources::Locate(std::string_view resourcePath) {
    const std::filesystem::path relative{std::string(resourcePath)};
    if (!IsSafeRelative(relative))
        return Result<std::filesystem::path>::Fail("bad resource path \"" + std::string(resourcePath) + "\"");
    Result<std::filesystem::path> root = Root();
    if (!root)
        return Result<std::filesystem::path>::Fail("resource \"" + std::string(resourcePath) +
                                                   "\": " + root.ErrorMessage());
    static constexpr std::array<const char*, 4> EXTENSIONS = {"", ".json", ".txt", ".bytes"};
    for (const char* extension : EXTENSIONS) {
        std::filesystem::path file = root.Value() / relative;
        // Appends to the file name itself, "archive" becoming "archive.json"; the operator /=
        // would look for a file inside a folder called archive.
        file += extension;
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return Result<std::filesystem::path>::Fail("missing resource \"" + std::string(resourcePath) + "\" (no " +
                                               (root.Value() / relative).string() + "[.json|.txt|.bytes])");
}

Result<std::string> Resources::ReadText(std::string_view resourcePath) {
    Result<std::filesystem::path> file = Locate(resourcePath);
    if (!file) return Result<std::string>::Fail(file.ErrorMessage());
    Result<std::string> text = AtomicFile::Read(file.Value());
    if (!text)
        return Result<std::string>::Fail("resource \"" + std::string(resourcePath) +
                                         "\": " + text.ErrorMessage());
    return text;
}

}  // namespace Platform
