// What the backend has still to be told: the name the player chose and the scores of uploads it has
// not taken. Both wait in the player's store beside the archive ("CubrikOutbox"), so a restart
// sends them too, and go out once a user is logged in, each signed when it leaves (the backend takes
// a signature only near its own time, and each random value once). The backend keeps the higher of
// two scores, so waiting uploads merge into one, and one sent again after a lost answer changes
// nothing there. Main thread only; answers come through the transport's Poll.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace Main {

class BackendOutbox final {
public:
    static constexpr const char* STORE_KEY = "CubrikOutbox";

    /// Whether the backend took what was sent (false: refused, not reached, or nobody logged in).
    using Done = std::function<void(bool taken)>;

    /// The name goes to the backend: now when a user is logged in, else once one is. A newer name
    /// replaces one still waiting. done runs with the answer, or at once when nobody is logged in.
    static void SendUsername(const std::string& username, Done done = nullptr);
    /// An upload's parameters ("today_sum_score", "history_sum_score", then the highs that rose)
    /// of today's game day, merged into any upload still waiting; done as for a name.
    static void SendScores(const nlohmann::ordered_json& parameters, Done done = nullptr);
    /// Sends what waits and is not on its way, when a user is logged in (the login came, or the
    /// backend answered again); once the backend took it, the taken hook runs.
    static void Flush();
    /// Runs once the backend took what waited and nothing more is on its way: the game fetches the
    /// boards again there, to show it. Set once at start; Reset keeps it.
    static void SetOnTaken(std::function<void()> taken);

    /// What waits: {"username": NAME, "scores": {"day": DAY, the upload's members}}, each member
    /// only while it waits. Read from the store on first use.
    static const nlohmann::ordered_json& Waiting();

    /// Forgets everything in memory, as at process start; answers still on their way are
    /// dropped. For tests.
    static void Reset();
};

}  // namespace Main
