// Where a share goes when no host app takes it. A desktop copies it to the clipboard and the game
// says so in a toast; a browser page may open its own share sheet instead, which the player sees
// for itself. The outcome tells the caller which of the two happened.
#pragma once

#include <string>

#include "platform/Clipboard.h"

namespace Platform {

enum class ShareOutcome {
    COPIED,  // on the clipboard: the player needs telling
    SHOWN,   // a share sheet of the host or the browser is on screen
    FAILED,
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    /// Shares a text and its link, as the player would paste them.
    virtual ShareOutcome Share(const std::string& content, const std::string& url) = 0;
};

/// The desktop's: the text, then the link on a line of its own, onto the clipboard.
class ClipboardShareSheet final : public ShareSheet {
public:
    explicit ClipboardShareSheet(Clipboard& clipboard) : _clipboard(clipboard) {}
    ShareOutcome Share(const std::string& content, const std::string& url) override {
        const std::string text = url.empty() ? content : content + "\n" + url;
        return _clipboard.SetText(text) ? ShareOutcome::COPIED : ShareOutcome::FAILED;
    }

private:
    Clipboard& _clipboard;
};

}  // namespace Platform
