// The environment record and the archive change at once; the backend's copy follows through the outbox, which
// saves the archive with the name waiting beside it, so a name chosen offline reaches the backend later.
#include "shell/UserManager.h"

#include "online/BackendOutbox.h"
#include "online/ZolvoAppEnvironment.h"
#include "progress/ArchiveValue.h"

namespace Main {

void UserManager::UpdateUsername(const std::string& username, std::function<void()> answered) {
    ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppEnvironment::username = username;
    ArchiveValue::SetString({"username"}, username);
    BackendOutbox::SendUsername(username, [answered = std::move(answered)](bool) {
        if (answered) answered();
    });
}

}  // namespace Main
