// Every static a test can leave behind, back to what a freshly started process holds: the
// progress layer's share, then the user's environment, the ad control, the leaderboards and the
// outbox, the backend transport, the run mode and the deployment's addresses. Fixtures call it before and
// after each test and then wire only what they use.
#pragma once

#include "online/BackendOutbox.h"
#include "online/CtrManager.h"
#include "online/RankManager.h"
#include "online/ZolvoAppApi.h"
#include "online/ZolvoAppEnvironment.h"
#include "online/ZolvoAppInteraction.h"
#include "platform/DeploymentSettings.h"
#include "tests/support/ProgressState.h"

namespace Testing {

inline void ResetProcessState() {
    using namespace ZolvoAppSDK::ZolvoAppBase::Scripts;
    ResetProgressState();
    ZolvoAppEnvironment::Reset();
    Main::CtrManager::Reset();
    Main::CtrManager::UseTimers(nullptr);
    Main::RankManager::Reset();
    Main::BackendOutbox::Reset();
    ZolvoAppApi::SetHttp(nullptr);
    ZolvoAppInteraction::SetRunMode(ZolvoRunMode::UNHOSTED, nullptr);
    ZolvoAppEnvironment::ApplySettings(Platform::DeploymentSettings());
}

}  // namespace Testing
