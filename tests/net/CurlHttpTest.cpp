// The real libcurl transport against a closed loopback port, a refused protocol and a malformed address: each
// must complete on Poll with status 0 and the empty body, never hang or throw.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "platform/net/CurlHttp.h"

namespace {

/// A loopback port that nothing listens on: bound, then closed.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace

TEST(CurlHttp, TransportFailuresCompleteWithStatusZeroAndEmptyBody) {
    Platform::Net::CurlHttp http;
    const std::string urls[] = {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/scores",
                                "ftp://127.0.0.1/forbidden-protocol", "not a url"};
    int done = 0;
    for (const auto& url : urls) {
        Platform::HttpRequest request;
        request.url = url;
        http.Send(request, [&](const Platform::HttpReply& reply) {
            ++done;
            EXPECT_EQ(reply.status, 0) << url;
            EXPECT_EQ(reply.body, "") << url;
        });
    }
    EXPECT_EQ(done, 0) << "nothing completes before Poll";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (http.Pending() > 0 && std::chrono::steady_clock::now() < deadline) {
        http.Wait(20);
        http.Poll();
    }
    EXPECT_EQ(done, 3);
}
