// The player's display name, kept equal in three places: the environment record, the backend's
// user record and the save archive.
#pragma once

#include <functional>
#include <string>

namespace Main {

class UserManager final {
public:
    /// Sets the environment's name, sends it to the backend (not awaited), stores it in the
    /// archive and saves the archive. answered runs once the backend has replied, or failed to.
    static void UpdateUsername(const std::string& username, std::function<void()> answered = nullptr);
};

}  // namespace Main
