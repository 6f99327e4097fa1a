// Digests against the published test vectors, Base64 on malformed input, and both request-signature variants
// on a fixed pattern, so a change in how text is hashed shows at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Guid.h"
#include "platform/net/Crypto.h"
#include "platform/net/OwnCrypto.h"
#include "platform/net/RequestSignature.h"

using Platform::Net::Crypto;
using Platform::Net::RequestSignature;

// The comparison is exact, so the digests must come back as lower-case hex, 40 digits for SHA-1
// and 64 for SHA-256.
TEST(Crypto, DigestsMatchTheStandardVectors) {
    EXPECT_EQ(Crypto::Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Crypto::Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Crypto::Sha1Hex("玩家"), "e7c31937dbde70ba037125de6480c6217d7d25a1");  // UTF-8 bytes
    EXPECT_EQ(Crypto::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Crypto, Base64RoundTripsAndRefusesMalformedText) {
    // The rows cover each padding case: one byte over a group of three ends in two "=", two bytes
    // over end in one, and a full group has none.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"cubrik_user:local_dev", "Y3VicmlrX3VzZXI6bG9jYWxfZGV2"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Crypto::Base64Encode(plain), encoded);
        EXPECT_EQ(Crypto::Base64Decode(encoded).value_or("<none>"), plain) << encoded;
    }
    // The explicit length is needed because the text starts with a zero byte, where a C string
    // would end.
    const std::string binary("\0\xff\x10", 3);
    EXPECT_EQ(Crypto::Base64Decode(Crypto::Base64Encode(binary)).value_or(""), binary);
    // In order: a length that is no multiple of four, too much padding, data after padding, a
    // foreign character, leading padding and a space.
    for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9v!", "=Zm9", "Zm 9"}) {
        EXPECT_FALSE(Crypto::Base64Decode(bad).has_value()) << bad;
    }
}

TEST(Crypto, ThePagesOwnDigestsAndBase64AnswerAsOpenSslDoes) {
    // Every length around the 64-byte blocks and their padding, with bytes of every value.
    std::string bytes;
    // A fixed start makes a failing length repeatable. The multiplication wraps at 32 bits, which
    // is defined for unsigned values.
    std::uint32_t state = 12345;
    // The hashes run before the next byte is appended, so length equals bytes.size(). SHA padding
    // needs 9 bytes, so 55 bytes still fit one block and 56 need a second.
    for (std::size_t length = 0; length <= 300; ++length) {
        EXPECT_EQ(Platform::Net::Own::Sha1Hex(bytes), Crypto::Sha1Hex(bytes)) << length;
        EXPECT_EQ(Platform::Net::Own::Sha256Hex(bytes), Crypto::Sha256Hex(bytes)) << length;
        const std::string encoded = Crypto::Base64Encode(bytes);
        EXPECT_EQ(Platform::Net::Own::Base64Encode(bytes), encoded) << length;
        EXPECT_EQ(Platform::Net::Own::Base64Decode(encoded), std::optional<std::string>(bytes)) << length;
        state = state * 1103515245u + 12345u;
        // The upper bits are taken because the low bits of such a generator repeat after a short
        // cycle.
        bytes.push_back(static_cast<char>(state >> 16));
    }
    for (const char* text :
         {"Zg=", "Z===", "Zg==Zg==", "Zm9v!", "=Zm9", "Zm 9", "Zm=v", "", "Zm8=", "Zg=="}) {
        // Optionals are compared, so both sides must refuse the same texts and agree on the valid
        // ones at the end.
        EXPECT_EQ(Platform::Net::Own::Base64Decode(text), Crypto::Base64Decode(text)) << text;
    }
    EXPECT_TRUE(Platform::Net::Own::ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(Platform::Net::Own::ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(Platform::Net::Own::ConstantTimeEquals("abc", "ab"));
    unsigned char random[600] = {};
    Platform::Net::Own::RandomBytes(random, sizeof random);
    // About 600 / 256, or 2 to 3, zeros are expected. The buffer starts zeroed, so a fill that
    // stops 20 or more bytes short fails.
    int zeros = 0;
    for (unsigned char b : random) zeros += b == 0;
    EXPECT_LT(zeros, 20) << "600 random bytes are not nearly all zero";
}

TEST(Crypto, ConstantTimeEqualsComparesLengthAndBytes) {
    EXPECT_TRUE(Crypto::ConstantTimeEquals("", ""));
    EXPECT_TRUE(Crypto::ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(Crypto::ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(Crypto::ConstantTimeEquals("abc", "abcd"));
}

TEST(Crypto, RandomGuidsComeWellFormed) {
    const std::string a = Crypto::RandomGuid();
    const std::string b = Crypto::RandomGuid();
    EXPECT_TRUE(Platform::Guid::IsWellFormed(a));
    EXPECT_NE(a, b);
}

TEST(RequestSignature, BothVariantsHashTheFixedPattern) {
    const char* guid = "3f2b8c1e-0d4a-4e6b-9a7c-5b1d2e3f4a5b";
    // The prefix runs straight into "timestamp=" with no separator; the hash depends on this exact
    // order and spelling.
    EXPECT_EQ(RequestSignature::SignedText("token=t0k", 1700000000, guid, "k3y"),
              std::string("token=t0ktimestamp=1700000000random_str=") + guid + "mac_key=k3y");
    EXPECT_EQ(RequestSignature::Compute(RequestSignature::UserPrefix("t0k"), 1700000000, guid, "k3y"),
              "ce9d70fd5eaaf8cf520f1c16cc723b72c24cb04d");
    // Basic-auth variant: no prefix, the key is SHA-1 of user name then password.
    const std::string key = RequestSignature::BasicAuthMacKey("cubrik_user", "local_dev");
    EXPECT_EQ(key, "ce1adb982cca71834def97c58ac6f658a7f38276");
    // The key derived above is passed on, so a wrong derivation fails both checks.
    EXPECT_EQ(RequestSignature::Compute("", 1700000000, guid, key),
              "6226186d7382d69953de5f63dcd4b724dee22a43");
}
