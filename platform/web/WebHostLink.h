// The host in the browser: the page that embeds the game (its parent window) speaks the messages
// of docs/host-protocol.md over window.postMessage, each message one compact JSON text. The host
// is trusted only on an origin the deployment names; then only messages from the parent window
// and that origin are taken, and the game's messages go to that origin alone. The browser's event loop stands
// for the host's UI thread: remote-configuration answers run their receivers as they arrive, between frames;
// callbacks wait for TakeCallbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/HostLink.h"

namespace Platform::Web {

class WebHostLink final : public HostLink {
public:
    /// The embedding page's origin as the browser reports it; "" when the page is not embedded or
    /// the browser does not say.
    static std::string EmbeddingOrigin();

    /// Starts listening to the parent window on origin, which the caller has checked against the
    /// trusted ones; without an embedding page calls are dropped (logged once).
    explicit WebHostLink(const std::string& origin);
    ~WebHostLink() override;
    WebHostLink(const WebHostLink&) = delete;
    WebHostLink& operator=(const WebHostLink&) = delete;

    void CallNative(const std::string& methodName, const nlohmann::ordered_json& args) override;
    void ObtainRemoteConfig(const std::string& key,
                            std::function<void(std::optional<std::string>)> onAnswer) override;
    std::vector<HostCallback> TakeCallbacks() override;

    /// One message from the host; called from the page's script.
    static void Arrived(const std::string& text);

    /// Messages longer than this are dropped with a log line (bytes), as on the line protocol.
    static constexpr std::size_t MAX_MESSAGE_BYTES = 1 << 20;

private:
    void Handle(const std::string& text);
    void Send(const nlohmann::ordered_json& message);

    std::vector<HostCallback> _callbacks;
    std::map<std::int64_t, std::function<void(std::optional<std::string>)>> _queries;
    std::int64_t _nextQueryId = 1;
    bool _embedded = false;
};

}  // namespace Platform::Web
