// The 8-4-4-4-12 form with its version and variant bits, shapes the check must refuse, and an installed byte
// source used only until it is removed.
#include <gtest/gtest.h>

#include <set>

#include "platform/Guid.h"

using Platform::Guid;

// Checks that generating, formatting and validating identifiers agree on one lower-case text form.
// New draws its bytes from a replaceable source shared by the whole process, so a test that
// installs one must remove it again. With real bytes only the fixed positions can be checked; with
// zero bytes the whole text is known.
TEST(Guid, NewGuidsAreWellFormedVersionFourAndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string guid = Guid::New();
        ASSERT_TRUE(Guid::IsWellFormed(guid)) << guid;
        EXPECT_EQ(guid[14], '4') << guid;
        EXPECT_NE(std::string("89ab").find(guid[19]), std::string::npos) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Guid, FormatGroupsBytesEightFourFourFourTwelve) {
    std::array<unsigned char, 16> bytes{};
    // 17 is 0x11, so each byte shows its index as a doubled digit: byte 10 is 170, or "aa".
    for (int i = 0; i < 16; ++i) bytes[i] = static_cast<unsigned char>(i * 17);
    EXPECT_EQ(Guid::Format(bytes), "00112233-4455-6677-8899-aabbccddeeff");
}

TEST(Guid, WellFormedRejectsOtherShapes) {
    const char* bad[] = {
        "",
        "00112233-4455-6677-8899-aabbccddeef",    // 35 characters
        "00112233-4455-6677-8899-aabbccddeeff0",  // 37
        "00112233-4455-6677-8899-AABBCCDDEEFF",   // upper case
        "0011223344556677-8899-aabbccddeeff--",   // hyphens misplaced
        "00112233-4455-6677-8899-aabbccddeefg",   // not hexadecimal
    };
    for (const char* text : bad) EXPECT_FALSE(Guid::IsWellFormed(text)) << text;
}

namespace {
void ZeroBytes(unsigned char* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = 0;
}
}  // namespace

TEST(Guid, AnInstalledByteSourceIsUsedUntilRemoved) {
    Guid::SetByteSource(&ZeroBytes);
    // With zero bytes, the 4 and the 8 are the bits New sets itself.
    EXPECT_EQ(Guid::New(), "00000000-0000-4000-8000-000000000000");
    Guid::SetByteSource(nullptr);
    EXPECT_NE(Guid::New(), "00000000-0000-4000-8000-000000000000");
}
