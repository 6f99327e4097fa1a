// The game's resource files (the default archive, language tables, templates, ...). The folder
// is found once: an explicit root if one is set, else resources/ next to the executable, else
// ../share/cubrik/resources beside its bin/ folder, else the source tree the build came from.
// A resource path is relative, uses "/" and has no extension ("archive", "Localization/en");
// the file may carry one of the known extensions.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace Platform {

class Resources final {
public:
    /// The resource folder in use, or an error listing where it was looked for.
    static Result<std::filesystem::path> Root();
    /// Uses folder as the root from now on (a command-line option, tests); empty to search again.
    static void SetRoot(const std::filesystem::path& folder);

    /// The file behind a resource path: the exact name, else with ".json", ".txt" or ".bytes".
    /// Paths that are absolute or climb out of the root with ".." are refused.
    static Result<std::filesystem::path> Locate(std::string_view resourcePath);
    /// The whole text of a resource; a missing one is an error naming the path.
    static Result<std::string> ReadText(std::string_view resourcePath);
};

}  // namespace Platform
