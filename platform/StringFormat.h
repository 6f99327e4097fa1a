// Composite formatting for texts with numbered holes, the form the language tables and log
// patterns use: "Resets in {0}", "{0} + {1}". "{{" and "}}" stand for single braces; a hole
// whose number has no argument, or anything else in braces, is kept as written, so a table
// entry with a stray brace still shows rather than failing.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace Platform {

class StringFormat final {
public:
    /// Format("I scored {0} and reached {1}", {"1.2K", "Gold-3"}).
    static std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);
};

}  // namespace Platform
