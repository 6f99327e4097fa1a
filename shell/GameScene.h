// The start scene's script: loads the archive, reads the ad configuration and sets up the
// leaderboard cache when created; on its first frame starts the host handshake, and each time
// the user is reported opens the main menu, checks the player's name, keeps the leaderboards
// fresh and switches the debug tools for the environment.
#pragma once

#include "engine/Component.h"
#include "engine/SceneSingleton.h"

namespace Main {

class GameScene final : public Platform::Component, public Platform::SceneSingleton<GameScene> {
public:
    /// Seconds of game time between two leaderboard refreshes.
    static constexpr double RANK_REFRESH_SECONDS = 300.0;

    /// Where the user made up by a desktop build lives; a host reports its own user's region.
    static inline bool madeUpUserOversea = false;

    /// The user-info handler: runs each time the host (or the desktop login) reports the user.
    void OnUserInfoUpdated();
    /// The archived name becomes the environment's; an empty one becomes "User{id}" everywhere.
    static void CheckUsername();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool _refreshing = false;
};

}  // namespace Main
