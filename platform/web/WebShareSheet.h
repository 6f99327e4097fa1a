// Shares from the page: the browser's own share sheet where it has one (a phone's), else the text
// and its link onto the clipboard. The browser answers later; the outcome waits until Poll hands
// it to the caller on the frame loop.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/ShareSheet.h"

namespace Platform::Web {

class WebShareSheet final : public ShareSheet {
public:
    WebShareSheet();
    ~WebShareSheet() override;
    WebShareSheet(const WebShareSheet&) = delete;
    WebShareSheet& operator=(const WebShareSheet&) = delete;

    void Share(const std::string& content, const std::string& url, ShareDone done) override;
    /// Runs the outcomes the browser has given since the last call.
    void Poll();

    /// The browser's answer to share id (0 copied, 1 shown, 2 failed); called from the page's script.
    static void Arrived(std::int32_t id, int outcome);

private:
    std::map<std::int32_t, ShareDone> _waiting;
    std::vector<std::pair<std::int32_t, ShareOutcome>> _arrived;
    std::int32_t _nextId = 1;
};

}  // namespace Platform::Web
