// The environment record and the archive change at once and the archive is saved; the backend's copy follows
// when the update request is answered.
#include "shell/UserManager.h"

#include "online/ZolvoAppApi.h"
#include "online/ZolvoAppEnvironment.h"
#include "progress/ArchiveManager.h"
#include "progress/ArchiveValue.h"

namespace Main {

void UserManager::UpdateUsername(const std::string& username, std::function<void()> answered) {
    ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppEnvironment::username = username;
    ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppApi::UpdateUsername(
        username, [answered = std::move(answered)](const std::string&) {
            if (answered) answered();
        });
    ArchiveValue::SetString({"username"}, username);
    ArchiveManager::SaveArchive();
}

}  // namespace Main
