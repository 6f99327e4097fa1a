// Numbered holes are filled, escaped braces collapse, and anything malformed stays as written.
#include "platform/StringFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(StringFormat, FillsHolesAndKeepsTheRest) {
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // Two arguments are passed, so {2} is the first index out of range. The twenty-digit index is
    // larger than a 64-bit integer can hold and must be left as text, not wrapped to a valid
    // index. A space inside the braces also makes it no hole.
    const Case cases[] = {
        {"Resets in {0}", "Resets in 7:05:09"},
        {"{1} then {0}, {0} again", "Gold-3 then 7:05:09, 7:05:09 again"},
        {"我在 Cubrik 中拿到了 {0} 分", "我在 Cubrik 中拿到了 7:05:09 分"},
        {"{{0}} is literal", "{0} is literal"},
        {"{2} has no argument", "{2} has no argument"},
        {"{x} {} { 0} {0", "{x} {} { 0} {0"},
        {"trailing {", "trailing {"},
        {"}", "}"},
        {"{99999999999999999999}", "{99999999999999999999}"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Platform::StringFormat::Format(c.pattern, {"7:05:09", "Gold-3"}), c.expected) << c.pattern;
    }
    EXPECT_EQ(Platform::StringFormat::Format("{0}-{1}", {"3", "7"}), "3-7");
    // With no arguments even {0} is out of range and stays as written.
    EXPECT_EQ(Platform::StringFormat::Format("{0}", {}), "{0}");
}

}  // namespace
