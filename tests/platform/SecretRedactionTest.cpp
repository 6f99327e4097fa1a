// A table of documents with secrets at several depths, and names that only look like them, which must be
// kept; text that is not JSON must not appear in the result at all.
#include <gtest/gtest.h>

#include "platform/SecretRedaction.h"

using Platform::SecretRedaction;

TEST(SecretRedaction, DropsTokensAndMacKeysAtAnyDepth) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"id":1,"token":"t0k","mac_key":"k3y","username":"Ann"})", R"({"id":1,"username":"Ann"})"},
        {R"({"fake":false,"environment":{"token":"t0k","mac":"m4c","env":"debug"}})",
         R"({"fake":false,"environment":{"env":"debug"}})"},
        {R"([{"token":"a"},{"x":{"mac":"b"}}])", R"([{},{"x":{}}])"},
        {R"({"tokens":"kept","macro":"kept"})", R"({"tokens":"kept","macro":"kept"})"},
        {R"({"name":"玩家"})", R"({"name":"玩家"})"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(SecretRedaction::Redact(input), expected) << input;
}

TEST(SecretRedaction, TextThatIsNotJsonIsNotWrittenAtAll) {
    const std::string broken = R"({"token":"t0k", "mac": "m4c")";
    const std::string redacted = SecretRedaction::Redact(broken);
    EXPECT_EQ(redacted.find("t0k"), std::string::npos);
    EXPECT_EQ(redacted, "<not JSON, " + std::to_string(broken.size()) + " bytes>");
}
