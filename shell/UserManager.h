// The player's display name, kept equal in three places: the environment record, the backend's
// user record and the save archive.
#pragma once

#include <functional>
#include <string>

namespace Main {

class UserManager final {
public:
    /// Sets the environment's name, stores it in the archive and sends it to the backend through
    /// the outbox, which saves the archive. answered runs once the backend has replied or failed
    /// to, or at once while nobody is logged in (the name then goes after the login).
    static void UpdateUsername(const std::string& username, std::function<void()> answered = nullptr);
};

}  // namespace Main
