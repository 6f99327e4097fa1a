// A sheet the player closed without sharing still counts as shown: the player saw it and chose. A
// sheet the browser refuses (no gesture it counts, nothing it can share) falls back to the clipboard,
// and a clipboard that refuses too is a failure, never "copied".
#include "platform/web/WebShareSheet.h"

#include <emscripten.h>

namespace Platform::Web {

namespace {

WebShareSheet* live = nullptr;

// The clipboard's asynchronous API needs a focused page; the old copy command is the fallback.
EM_JS(void, cubrik_share, (int id, const char* contentText, const char* urlText), {
    const content = UTF8ToString(contentText);
    const url = UTF8ToString(urlText);
    const done = function(outcome) {
        _cubrik_share_arrived(id, outcome);
    };
    const copyByCommand = function(text) {
        const area = document.createElement("textarea");
        area.value = text;
        area.setAttribute("readonly", "");
        area.style.position = "fixed";
        area.style.opacity = "0";
        document.body.appendChild(area);
        area.select();
        let copied = false;
        try {
            copied = document.execCommand("copy");
        } catch (e) {
        }
        area.remove();
        return copied;
    };
    const copy = function() {
        const text = url ? content + "\n" + url : content;
        if (navigator.clipboard && navigator.clipboard.writeText) {
            navigator.clipboard.writeText(text).then(
                function() { done(0); }, function() { done(copyByCommand(text) ? 0 : 2); });
        } else {
            done(copyByCommand(text) ? 0 : 2);
        }
    };
    const offer = url ? {text : content, url : url} : {text : content};
    if (navigator.share && (!navigator.canShare || navigator.canShare(offer))) {
        navigator.share(offer).then(
            function() { done(1); },
            function(error) {
                if (error && error.name == "AbortError")
                    done(1);
                else
                    copy();
            });
    } else {
        copy();
    }
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void cubrik_share_arrived(std::int32_t id, int outcome) {
    WebShareSheet::Arrived(id, outcome);
}

WebShareSheet::WebShareSheet() {
    live = this;
}

WebShareSheet::~WebShareSheet() {
    if (live == this) live = nullptr;
}

void WebShareSheet::Share(const std::string& content, const std::string& url, ShareDone done) {
    const std::int32_t id = _nextId++;
    _waiting.emplace(id, std::move(done));
    cubrik_share(id, content.c_str(), url.c_str());
}

void WebShareSheet::Arrived(std::int32_t id, int outcome) {
    if (!live || !live->_waiting.contains(id)) return;
    const ShareOutcome value = outcome == 0   ? ShareOutcome::COPIED
                               : outcome == 1 ? ShareOutcome::SHOWN
                                              : ShareOutcome::FAILED;
    live->_arrived.emplace_back(id, value);
}

void WebShareSheet::Poll() {
    auto arrived = std::move(_arrived);
    _arrived.clear();
    for (const auto& [id, outcome] : arrived) {
        auto found = _waiting.find(id);
        if (found == _waiting.end()) continue;
        ShareDone done = std::move(found->second);
        _waiting.erase(found);
        if (done) done(outcome);
    }
}

}  // namespace Platform::Web
