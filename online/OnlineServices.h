// Everything online, wired for a run of the game: the deployment settings, the run mode with its
// host link (stdin and stdout or a Unix socket in the hosted mode, unless the caller brings its
// own), the HTTP transport the caller chose, and the host-link object. The frame loop calls Poll once per
// frame, between frames; replies and host callbacks run inside it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "online/ZolvoRunMode.h"
#include "online/ZolvoSystem.h"
#include "platform/DeploymentSettings.h"
#include "platform/Result.h"

namespace Platform {
class HostLink;
class Http;
class PreferenceStore;
}  // namespace Platform

namespace ZolvoAppSDK::ZolvoAppBase::Scripts {

struct OnlineOptions final {
    /// The data folder; its settings.json is read unless settingsFile names another file.
    std::filesystem::path dataFolder;
    /// --settings FILE
    std::optional<std::string> settingsFile;
    /// --run-mode desktop|hosted|unhosted, over the RUN_MODE setting.
    std::optional<std::string> runMode;
    /// --host-socket PATH, over the HOST_SOCKET setting.
    std::optional<std::string> hostSocket;
    /// Makes the desktop device id when the store has none (a random GUID when empty).
    std::function<std::string()> makeDeviceId;
    /// The HTTP transport (libcurl on the desktop, fetch in the browser). Required.
    std::function<std::unique_ptr<Platform::Http>()> makeHttp;
    /// The hosted mode's host link, given the HOST_SOCKET setting; null with error set when it
    /// cannot be had. Empty: the line protocol on stdin and stdout or on that socket.
    std::function<std::unique_ptr<Platform::HostLink>(const std::string& socket, std::string& error)>
        openHost;
};

class OnlineServices final {
public:
    /// Reads the settings, applies them, opens the host link of the run mode and installs the
    /// transport. store keeps the desktop device id (may be null: a new id each launch).
    static Platform::Result<std::unique_ptr<OnlineServices>> Start(const OnlineOptions& options,
                                                                   Platform::PreferenceStore* store);
    ~OnlineServices();
    OnlineServices(const OnlineServices&) = delete;
    OnlineServices& operator=(const OnlineServices&) = delete;

    /// Runs finished requests' continuations, then the host's queued callbacks. Never blocks.
    void Poll();
    /// Requests and host calls still on their way.
    std::size_t Pending() const;

    ZolvoSystem& System() { return *_system; }
    ZolvoRunMode RunMode() const { return _runMode; }
    const Platform::DeploymentSettings& Settings() const { return _settings; }

private:
    OnlineServices();

    Platform::DeploymentSettings _settings;
    ZolvoRunMode _runMode = ZolvoRunMode::DESKTOP_DEVELOPMENT;
    std::unique_ptr<Platform::Http> _http;
    std::unique_ptr<Platform::HostLink> _host;
    std::unique_ptr<ZolvoSystem> _system;
};

}  // namespace ZolvoAppSDK::ZolvoAppBase::Scripts
