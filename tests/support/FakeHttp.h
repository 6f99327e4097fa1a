// A scripted HTTP transport for tests: requests are recorded, and the test answers them in any
// order. Answers run their callbacks on the next Poll, as a real transport's would.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Http.h"

namespace Platform {

class FakeHttp final : public Http {
public:
    struct Sent final {
        HttpRequest request;
        HttpCallback done;
        bool answered = false;
    };

    void Send(HttpRequest request, HttpCallback done) override;
    void Poll() override;
    std::size_t Pending() const override;

    /// Answers request number index (0 = the first ever sent); asserts it was not answered yet.
    void Answer(std::size_t index, std::string body, int status = 200);
    /// Answers the most recent unanswered request.
    void AnswerLast(std::string body, int status = 200);
    /// The value of a query parameter of a sent request, or "" when it has none.
    std::string Param(std::size_t index, const std::string& key) const;

    std::vector<Sent> sent;

private:
    struct Ready final {
        std::size_t index;
        HttpReply reply;
    };
    std::vector<Ready> _ready;
};

}  // namespace Platform
