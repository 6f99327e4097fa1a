// The rank screen: the four cached leaderboards in four tabs, the player's own row pinned under
// the list, the countdown to the daily reset on the game clock, a share of the player's level
// and score through the host, and the introduction (opened through a hook the shell installs,
// since the introduction lives above this layer). It shows the cache, rebuilt as boards arrive
// while it is open, and says when the backend is out of reach; opening it hurries a login that
// failed and fetches boards that were not reached.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/SceneSingleton.h"
#include "online/RankType.h"
#include "platform/ui/BaseBehaviour.h"

namespace Platform {
class GameObject;
class Text;
class Toggle;
}  // namespace Platform

namespace Modules::Rank::Scripts {

class RankScrollDynamicObject;

class Rank final : public ::Main::BaseBehaviour, public Platform::SceneSingleton<Rank> {
public:
    static constexpr const char* TEMPLATE = "Rank";
    static constexpr const char* LIST_TEMPLATE = "RankScrollView";
    static constexpr int SECONDS_PER_DAY = 86400;

    /// Opens the introduction; installed by the shell, empty in bare tests.
    static inline std::function<void()> openIntroduction;
    /// Shows a short message (the toast); installed by the shell, empty in bare tests.
    static inline std::function<void(const std::string&)> showToast;

    Platform::GameObject* main = nullptr;
    RankScrollDynamicObject* myRank = nullptr;
    Platform::Text* textRestCountDown = nullptr;
    Platform::Text* textEmpty = nullptr;
    /// The name of the leaderboard shown, over the list.
    Platform::Text* textBoard = nullptr;
    /// The offline mark beside the board's name, shown while the board shown was not reached.
    Platform::GameObject* offline = nullptr;
    Platform::Toggle* toggleScoreDayTotal = nullptr;
    /// The four tabs by RANK_TYPE value; only one is on at a time.
    std::array<Platform::Toggle*, 4> toggles{};

    void OnShow();
    /// With a value, rebuilds the list for rankType even when it is the one shown.
    void Initialize(std::optional<RANK_TYPE> rankType);
    void ChangeRank(RANK_TYPE rankType);
    /// Builds the list shown again from the cache, without a sound: a board that arrived while
    /// it is on screen.
    void RefreshList();
    void OnScoreHighestRank(bool isOn);
    void OnScoreTotalRank(bool isOn);
    void OnScoreDayHighestRank(bool isOn);
    void OnScoreDayTotalRank(bool isOn);
    void CheckShowIntroduction();
    void OnShowIntroduction();
    void OnShare();
    /// "{base}?level={major}&sub_level={minor}&score={scoreString}"; the base by environment and
    /// region.
    static std::string CreateShareUrlFormat(int level, const std::string& scoreString);
    /// The trophy tier and its step of a level: 7 gives 2 and 2, 5 gives 1 and 5, 0 gives 0 and 0.
    static int LevelMajor(int level);
    static int LevelMinor(int level);
    void CountDown();
    /// "H:MM:SS" left until midnight of the game clock at secondOfDay (0..86399).
    static std::string CountDownText(int secondOfDay);
    void OnClose();

    /// The tab's handler for its new state (keeps exactly one tab on).
    void OnTabChanged(RANK_TYPE type, bool isOn);

    /// The screen for the headless dump: null while it does not exist.
    static nlohmann::ordered_json Dump();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowMyRank(RANK_TYPE rankType);
    void BuildList(RANK_TYPE rankType);

    /// The leaderboards' revision the list was built from.
    std::uint64_t _builtRevision = 0;
};

}  // namespace Modules::Rank::Scripts
