// The host handshake waits for the first frame; the first report of a known user starts the periodic rank
// refresh, and every report with one sends what waited for the backend.
#include "shell/GameScene.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "online/BackendOutbox.h"
#include "online/CtrManager.h"
#include "online/RankManager.h"
#include "online/ZolvoAppEnvironment.h"
#include "online/ZolvoSystem.h"
#include "platform/Log.h"
#include "progress/AccessSettings.h"
#include "progress/ArchiveManager.h"
#include "progress/ArchiveValue.h"
#include "shell/Main.h"
#include "shell/MainController.h"
#include "shell/UserManager.h"
#include "shell/WindowHost.h"

namespace Main {

using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppEnvironment;
using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoSystem;

void GameScene::Awake() {
    RegisterInstance(*this);
    auto loaded = ArchiveManager::Initialize();
    if (!loaded) Platform::Log::Write("Archive not loaded: " + loaded.ErrorMessage());
    AccessSettings::Apply();
    CtrManager::Initialize();
    RankManager::Initialize();
}

void GameScene::OnDestroy() {
    UnregisterInstance();
}

void GameScene::Start() {
    BackendOutbox::SetOnTaken([] { RankManager::UpdateRank(); });
    if (!ZolvoSystem::instance) {
        Platform::Log::Write("No host link: the game waits without a user");
        return;
    }
    ZolvoSystem::instance->SetOnUserInfoUpdatedCallback([this] { OnUserInfoUpdated(); });
    ZolvoSystem::instance->initialize({{"isOversea", madeUpUserOversea}});
}

void GameScene::OnUserInfoUpdated() {
    Modules::Main::Scripts::MainController::OnShow();
    Platform::Log::Write("OnUserInfoUpdated");
    Platform::Log::Write("Environment:" + ZolvoAppEnvironment::environment);
    if (ZolvoAppEnvironment::uid != -1) {
        CheckUsername();
        // What was kept while the backend could not be reached goes now.
        BackendOutbox::Flush();
        RankManager::UpdateRank();
        // One refresh for the run, though a new login reports the user again.
        if (!_refreshing) scene()->timers().Every(RANK_REFRESH_SECONDS, [] { RankManager::UpdateRank(); });
        _refreshing = true;
    }
    const bool debug = ZolvoAppEnvironment::environment == "debug";
    if (WindowHost::setDebugConsole) WindowHost::setDebugConsole(debug);
    if (auto* menu = Modules::Main::Scripts::Main::instance; menu && menu->buttonTest)
        menu->buttonTest->SetActive(debug);
}

void GameScene::CheckUsername() {
    ZolvoAppEnvironment::username = ArchiveValue::GetString({"username"});
    if (!ZolvoAppEnvironment::username.empty()) return;
    UserManager::UpdateUsername("User" + std::to_string(ZolvoAppEnvironment::id));
}

}  // namespace Main
