// The machine's clipboard, written only: what the player shares on a desktop lands there to be
// pasted anywhere. The memory one stands in where there is no clipboard (headless runs, tests)
// and keeps the last text so a test can read it.
#pragma once

#include <string>

namespace Platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    /// Replaces the clipboard's content with UTF-8 text; false when the machine refused.
    virtual bool SetText(const std::string& utf8) = 0;
};

class MemoryClipboard final : public Clipboard {
public:
    bool SetText(const std::string& utf8) override {
        text = utf8;
        return true;
    }
    std::string text;
};

}  // namespace Platform
