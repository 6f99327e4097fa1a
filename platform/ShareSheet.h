// Where a share goes when no host app takes it. A desktop copies it to the clipboard and the game
// says so in a toast; a browser page may open its own share sheet instead, which the player sees
// for itself. The outcome tells the caller which of the two happened; a browser knows it only
// later, so it arrives through a callback, on the frame loop.
#pragma once

#include <functional>
#include <string>

#include "platform/Clipboard.h"

namespace Platform {

enum class ShareOutcome {
    COPIED,  // on the clipboard: the player needs telling
    SHOWN,   // a share sheet of the host or the browser is on screen (or was, and was dismissed)
    FAILED,
};

using ShareDone = std::function<void(ShareOutcome)>;

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    /// Shares a text and its link, as the player would paste them; done runs once with the outcome,
    /// at once or on a later frame (may be empty).
    virtual void Share(const std::string& content, const std::string& url, ShareDone done) = 0;
};

/// The text, then the link on a line of its own: what lands on a clipboard.
inline std::string ShareText(const std::string& content, const std::string& url) {
    return url.empty() ? content : content + "\n" + url;
}

/// The desktop's: the text and the link onto the clipboard.
class ClipboardShareSheet final : public ShareSheet {
public:
    explicit ClipboardShareSheet(Clipboard& clipboard) : _clipboard(clipboard) {}
    void Share(const std::string& content, const std::string& url, ShareDone done) override {
        const ShareOutcome outcome =
            _clipboard.SetText(ShareText(content, url)) ? ShareOutcome::COPIED : ShareOutcome::FAILED;
        if (done) done(outcome);
    }

private:
    Clipboard& _clipboard;
};

}  // namespace Platform
