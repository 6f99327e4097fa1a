// URL building and the two test transports: encoding keeps only unreserved characters, parameters keep their
// order, and replies arrive only on Poll, with a request sent from a callback waiting for the next one.
#include <gtest/gtest.h>

#include "platform/Http.h"
#include "tests/support/FakeHttp.h"

using namespace Platform;

TEST(Http, UrlEncodingKeepsOnlyUnreservedCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"abcXYZ019-_.~", "abcXYZ019-_.~"},
        {"a b", "a%20b"},
        {"a+b&c=d?e#f/g", "a%2Bb%26c%3Dd%3Fe%23f%2Fg"},
        {"%", "%25"},
        {"\xE7\x8E\xA9", "%E7%8E%A9"},  // UTF-8 bytes, each encoded
        {"", ""},
    };
    for (const auto& [plain, encoded] : cases) EXPECT_EQ(UrlEncode(plain), encoded) << plain;
}

TEST(Http, BuildUrlKeepsParameterOrderAndEncodesKeysAndValues) {
    HttpRequest request;
    request.url = "http://127.0.0.1:8787/scores";
    EXPECT_EQ(BuildUrl(request), "http://127.0.0.1:8787/scores");
    request.query = {{"token", ""}, {"b", "2"}, {"a key", "x&y"}};
    EXPECT_EQ(BuildUrl(request), "http://127.0.0.1:8787/scores?token=&b=2&a%20key=x%26y");
}

TEST(Http, NullTransportAnswersEveryRequestWithTheEmptyBodyOnTheNextPoll) {
    NullHttp http;
    int calls = 0;
    http.Send(HttpRequest{}, [&](const HttpReply& reply) {
        ++calls;
        EXPECT_EQ(reply.status, 0);
        EXPECT_EQ(reply.body, "");
        // A request sent from a callback waits for the following Poll.
        http.Send(HttpRequest{}, [&](const HttpReply&) { ++calls; });
    });
    EXPECT_EQ(calls, 0);
    http.Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(http.Pending(), 1u);
    http.Poll();
    EXPECT_EQ(calls, 2);
}

TEST(Http, FakeTransportAnswersInAnyOrderOnPoll) {
    FakeHttp http;
    std::vector<std::string> bodies;
    for (int i = 0; i < 3; ++i)
        http.Send(HttpRequest{}, [&](const HttpReply& r) { bodies.push_back(r.body); });
    http.Answer(2, "third");
    http.Answer(0, "first");
    EXPECT_TRUE(bodies.empty());
    http.Poll();
    EXPECT_EQ(bodies, (std::vector<std::string>{"third", "first"}));
    EXPECT_EQ(http.Pending(), 1u);
}
