// In the hosted mode stdout belongs to the protocol, so nothing else may write there; on the way down the
// static routes to the host link and the transport are cleared before either is destroyed.
#include "online/OnlineServices.h"

#include "online/ZolvoAppApi.h"
#include "online/ZolvoAppEnvironment.h"
#include "online/ZolvoAppInteraction.h"
#include "platform/Http.h"
#include "platform/LineProtocolHost.h"
#include "platform/Log.h"
#include "platform/net/Crypto.h"

namespace ZolvoAppSDK::ZolvoAppBase::Scripts {

namespace {

// Settings are layered, and a later layer wins: the file, then the environment, then the two
// command-line options. The first step that fails ends the load with its message, so Start never
// sees half-applied settings.
Platform::Result<Platform::DeploymentSettings> LoadSettings(const OnlineOptions& options) {
    Platform::DeploymentSettings settings;
    std::string error;
    const std::string file = options.settingsFile
                                 ? *options.settingsFile
                                 : (options.dataFolder / std::string(settings.SETTINGS_FILE_NAME)).string();
    // The || stops at a file that fails to load, so error holds the file's own message and the
    // environment step cannot overwrite it.
    if (!settings.LoadFile(file, error) || !settings.ApplyEnvironment(error)) {
        return Platform::Result<Platform::DeploymentSettings>::Fail("bad settings: " + error);
    }
    // Applied after the file and the environment because it has to override both. The prefix tells
    // the user which option was refused.
    if (options.runMode && !settings.Set("RUN_MODE", *options.runMode, error)) {
        return Platform::Result<Platform::DeploymentSettings>::Fail("--run-mode: " + error);
    }
    if (options.hostSocket && !settings.Set("HOST_SOCKET", *options.hostSocket, error)) {
        return Platform::Result<Platform::DeploymentSettings>::Fail("--host-socket: " + error);
    }
    return settings;
}

}  // namespace

OnlineServices::OnlineServices() = default;

// Every step that can return a failure comes before the first static install, so the settings, the
// transport factory and the host link are settled by the time the rest of the game can reach them.
Platform::Result<std::unique_ptr<OnlineServices>> OnlineServices::Start(const OnlineOptions& options,
                                                                        Platform::PreferenceStore* store) {
    using Outcome = Platform::Result<std::unique_ptr<OnlineServices>>;
    auto settings = LoadSettings(options);
    if (!settings) return Outcome::Fail(settings.ErrorMessage());

    if (!options.makeHttp) return Outcome::Fail("no HTTP transport was given");

    std::unique_ptr<OnlineServices> services(new OnlineServices());
    services->_settings = std::move(settings.Value());
    // A RUN_MODE that does not parse falls back to the desktop mode, which opens no host link.
    services->_runMode =
        ParseRunMode(services->_settings.Get("RUN_MODE")).value_or(ZolvoRunMode::DESKTOP_DEVELOPMENT);
    if (services->_runMode == ZolvoRunMode::HOSTED) {
        const std::string& socket = services->_settings.Get("HOST_SOCKET");
        std::string error;
        // The caller's own opener wins whatever HOST_SOCKET says; the setting only chooses between
        // the two built-in links, an empty one meaning the standard streams.
        if (options.openHost) {
            services->_host = options.openHost(socket, error);
        } else if (socket.empty()) {
            // stdout belongs to the protocol in this mode: nothing else may write there.
            services->_host = Platform::LineProtocolHost::OverStandardStreams();
        } else {
            services->_host = Platform::LineProtocolHost::ConnectUnixSocket(socket, error);
        }
        if (!services->_host) return Outcome::Fail(error);
    }
    // Installed ahead of the device id step below, which needs a random GUID when the options
    // bring no maker.
    Platform::Net::Crypto::InstallAsGuidSource();
    ZolvoAppEnvironment::ApplySettings(services->_settings);
    services->_http = options.makeHttp();
    ZolvoAppApi::SetHttp(services->_http.get());
    // The statics receive raw pointers while the services object keeps ownership, which is why the
    // destructor has to clear both routes.
    ZolvoAppInteraction::SetRunMode(services->_runMode, services->_host.get());
    services->_system = std::make_unique<ZolvoSystem>(services->_host.get());
    if (services->_runMode == ZolvoRunMode::DESKTOP_DEVELOPMENT && store != nullptr) {
        services->_system->SetDesktopDeviceId(ZolvoSystem::KeepDesktopDeviceId(*store, options.makeDeviceId));
    }
    return Outcome(std::move(services));
}

// The system object was built on the raw host pointer, so it goes before the host link. The
// transport is a member not reset here, so it outlives this body and is destroyed after it.
OnlineServices::~OnlineServices() {
    // Nothing may reach the transport or the host link once they are gone.
    ZolvoAppInteraction::SetRunMode(_runMode, nullptr);
    ZolvoAppApi::SetHttp(nullptr);
    _system.reset();
    _host.reset();
}

// Neither pointer is checked, as Start assigns both before it hands the object out.
void OnlineServices::Poll() {
    _http->Poll();
    _system->Poll();
}

std::size_t OnlineServices::Pending() const {
    return _http->Pending() + _system->Pending();
}

}  // namespace ZolvoAppSDK::ZolvoAppBase::Scripts
