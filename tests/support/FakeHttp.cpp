// Answers wait for the next Poll, as a real transport's would, and each callback is copied out before it
// runs, since a callback that sends again may move the list it came from.
#include "tests/support/FakeHttp.h"

#include <cassert>

namespace Platform {

void FakeHttp::Send(HttpRequest request, HttpCallback done) {
    sent.push_back(Sent{std::move(request), std::move(done), false});
}

void FakeHttp::Poll() {
    std::vector<Ready> now;
    now.swap(_ready);
    for (auto& ready : now) {
        // Copy the callback: it may send, which can move the vector's storage.
        HttpCallback done = sent[ready.index].done;
        if (done) done(ready.reply);
    }
}

std::size_t FakeHttp::Pending() const {
    std::size_t count = 0;
    for (const auto& s : sent) count += s.answered ? 0 : 1;
    return count + _ready.size();
}

void FakeHttp::Answer(std::size_t index, std::string body, int status) {
    assert(index < sent.size() && !sent[index].answered);
    sent[index].answered = true;
    _ready.push_back(Ready{index, HttpReply{status, std::move(body)}});
}

void FakeHttp::AnswerLast(std::string body, int status) {
    for (std::size_t i = sent.size(); i-- > 0;) {
        if (!sent[i].answered) {
            Answer(i, std::move(body), status);
            return;
        }
    }
    assert(false && "no unanswered request");
}

std::string FakeHttp::Param(std::size_t index, const std::string& key) const {
    for (const auto& [k, v] : sent.at(index).request.query) {
        if (k == key) return v;
    }
    return "";
}

}  // namespace Platform
