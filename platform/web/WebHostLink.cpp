// The host's origin is read at start from the ancestor origin or the referrer, and only the parent window's
// messages from it are taken; oversized, malformed or unasked-for answers are logged and dropped.
#include "platform/web/WebHostLink.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/Log.h"

namespace Platform::Web {

namespace {

using Json = nlohmann::ordered_json;

// The link that receives messages from the page's script, whose C entry point carries no object.
// The newest link takes the place of an earlier one.
WebHostLink* live = nullptr;

// The embedding page's origin, as the browser reports it (malloc'ed; "" when none).
EM_JS(char*, cubrik_host_origin, (), {
    let origin = "";
    try {
        // A page that is not embedded is its own parent. The first ancestor origin is the
        // immediate parent's; the referrer serves browsers without that list. A referrer that does
        // not parse throws and leaves the origin empty.
        if (window.parent != window) {
            if (window.location.ancestorOrigins && window.location.ancestorOrigins.length)
                origin = window.location.ancestorOrigins[0];
            else if (document.referrer)
                origin = new URL(document.referrer).origin;
        }
    } catch (e) {
    }
    if (origin == "null") origin = "";
    const size = lengthBytesUTF8(origin) + 1;
    const pointer = _malloc(size);
    stringToUTF8(origin, pointer, size);
    return pointer;
});

// A message from any other window or origin is not the host's.
EM_JS(bool, cubrik_host_listen, (const char* trusted), {
    const origin = UTF8ToString(trusted);
    if (window.parent == window || !origin) return false;
    Module.cubrikHostOrigin = origin;
    window.addEventListener(
        "message", function(event) {
            // Both tests are needed: another frame can share the origin, and the parent window can
            // move on to a page of another origin.
            if (event.source != window.parent || event.origin != origin) return;
            // An object is turned into JSON text, so the C++ side sees one form. Stringify gives
            // undefined for a value such as undefined, which the next test drops.
            const text = typeof event.data == "string" ? event.data : JSON.stringify(event.data);
            if (typeof text != "string") return;
            const size = lengthBytesUTF8(text) + 1;
            const pointer = _malloc(size);
            stringToUTF8(text, pointer, size);
            _cubrik_host_arrived(pointer);
            // The buffer lives only for the call, so the receiving side has to copy the text; the
            // std::string parameter of Arrived does that.
            _free(pointer);
        });
    return true;
});

// The target origin is set only when listening succeeded, so Send checks _embedded before coming
// here.
EM_JS(void, cubrik_host_post, (const char* text),
      { window.parent.postMessage(UTF8ToString(text), Module.cubrikHostOrigin); });

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void cubrik_host_arrived(const char* text) {
    WebHostLink::Arrived(text);
}

std::string WebHostLink::EmbeddingOrigin() {
    char* text = cubrik_host_origin();
    std::string origin(text ? text : "");
    // The script allocated the text with _malloc, so it is released with free once copied.
    std::free(text);
    return origin;
}

WebHostLink::WebHostLink(const std::string& origin) {
    live = this;
    _embedded = cubrik_host_listen(origin.c_str());
    if (!_embedded)
        Log::Write("Host link: the page is not embedded by a host page; calls to the host are dropped");
}

WebHostLink::~WebHostLink() {
    // A newer link may already have taken over, and it must keep receiving. Otherwise later
    // messages find no link and are dropped.
    if (live == this) live = nullptr;
}

void WebHostLink::Send(const Json& message) {
    if (!_embedded) return;
    // Invalid UTF-8 is replaced while dumping; the default handler would throw instead.
    cubrik_host_post(message.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
}

void WebHostLink::CallNative(const std::string& methodName, const Json& args) {
    Json message = Json::object();
    message["type"] = "call";
    message["method"] = methodName;
    // Arguments that are not an array are sent as an empty array, so the host always finds an
    // array here.
    message["args"] = args.is_array() ? args : Json::array();
    Send(message);
}

void WebHostLink::ObtainRemoteConfig(const std::string& key,
                                     std::function<void(std::optional<std::string>)> onAnswer) {
    const std::int64_t id = _nextQueryId++;
    // The receiver is stored under its id before the question goes out. Answers are matched by id,
    // so two questions for the same key stay apart.
    _queries.emplace(id, std::move(onAnswer));
    Json message = Json::object();
    message["type"] = "remote_config";
    message["id"] = id;
    message["key"] = key;
    Send(message);
}

std::vector<HostCallback> WebHostLink::TakeCallbacks() {
    std::vector<HostCallback> taken;
    // The swap empties the member, so each callback is handed out once, in order of arrival.
    taken.swap(_callbacks);
    return taken;
}

void WebHostLink::Arrived(const std::string& text) {
    if (live) live->Handle(text);
}

void WebHostLink::Handle(const std::string& text) {
    // Checked before parsing, so an oversized text costs no parse. A message of exactly 1048576
    // bytes still passes.
    if (text.size() > MAX_MESSAGE_BYTES) {
        Log::Write("Host message ignored: longer than " + std::to_string(MAX_MESSAGE_BYTES) + " bytes");
        return;
    }
    // With exceptions off, malformed text gives a discarded value, which is no object; its type
    // stays empty and it ends at the last log line.
    const Json message = Json::parse(text, nullptr, false);
    const auto type = message.is_object() && message.contains("type") && message["type"].is_string()
                          ? message["type"].get<std::string>()
                          : std::string();
    if (type == "callback" && message.contains("method") && message["method"].is_string() &&
        message.contains("json") && message["json"].is_string()) {
        // The payload stays unparsed text; here it only has to be a string.
        _callbacks.push_back(
            HostCallback{message["method"].get<std::string>(), message["json"].get<std::string>()});
        return;
    }
    if (type == "remote_config" && message.contains("id") && message["id"].is_number_integer()) {
        const auto it = _queries.find(message["id"].get<std::int64_t>());
        const auto value = message.find("value");
        // A missing or null value is a valid answer meaning no value. A number, say, is refused,
        // and its query stays registered for a later answer.
        if (it == _queries.end() || (value != message.end() && !value->is_string() && !value->is_null())) {
            Log::Write("Host message ignored: unexpected remote_config answer");
            return;
        }
        // Taken out of the map before it runs, so the receiver may ask again at once, and a second
        // answer with the same id is refused as unexpected.
        auto receiver = std::move(it->second);
        _queries.erase(it);
        std::optional<std::string> answer;
        if (value != message.end() && value->is_string()) answer = value->get<std::string>();
        receiver(answer);
        return;
    }
    Log::Write("Host message ignored: not a callback or remote_config answer (" +
               std::to_string(text.size()) + " bytes)");
}

}  // namespace Platform::Web
