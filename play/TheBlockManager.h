// The tray and round driver: deals three pieces at a time and slides them in, owns the list of
// every piece cell, runs the clearing effects and the fall-down of cleared cells under physics,
// keeps the save box and the undo offer, and vibrates and plays the combo sounds. One per round,
// created by the game screen from the template "TheBlockManager" under the main camera.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardBits.h"
#include "board/EliminateList.h"
#include "engine/Component.h"
#include "engine/SceneSingleton.h"
#include "engine/Vector3.h"
#include "platform/Random.h"
#include "platform/box2d/ContactListener2D.h"
#include "play/PieceTray.h"
#include "progress/AudioList.h"

namespace Platform {
class GameObject;
}
class CombEffect;
class LightTips;
class NewbGuideManager;
class SaveBoxManager;
class SingleBlock;
class TheBlock;

class TheBlockManager final : public Platform::Component,
                              public Platform::ContactListener2D,
                              public PieceTray,
                              public Platform::SceneSingleton<TheBlockManager> {
public:
    // The manager's own slot; the tray interface's is PieceTray::Current().
    using Platform::SceneSingleton<TheBlockManager>::instance;
    static inline TheBlockManager*& Instance = instance;

    /// Local x of tray slot k; the fourth value is where the save box stands.
    static constexpr std::array<float, 4> PATH_X{1.0f, -1.5f, -4.0f, 3.47f};
    static constexpr float TRAY_Y = -8.2f;
    static constexpr float SLIDE_OFFSET = 10.0f;
    static constexpr float SLIDE_SECONDS = 0.8f;
    static constexpr std::array<int, 4> CUBE_ROTATIONS{0, 90, 180, 270};
    /// Seconds from the drop to the start of the fall-down: the cells' slide onto the board.
    static constexpr float FALL_DELAY_SECONDS = 0.12f;

    bool blockIsMoveFinish = false;
    bool guideStepAdvanced = false;  // the guide step has been advanced for this manager
    Platform::GameObject* saveBox = nullptr;
    std::map<int, std::vector<Platform::GameObject*>> blockBoomList;
    /// Templates of the combo and the streak effect, set on the manager's template.
    std::string combEffectTemplate = "CombEffect";
    std::string streakEffectTemplate = "StreakEffect";
    Main::AUDIO_LIST combAudio = Main::COMBO_HIT_02;
    Main::AUDIO_LIST encouragementAudio = Main::GOOD;
    int fallBlockCount = 0;
    int fallBlockCountAdd = -1;
    bool isTriggerEnterOver = false;
    /// Tray pieces that fit somewhere in their current rotation, and those that do not; both
    /// rebuilt by every move test.
    std::vector<TheBlock*> normalTheBlockList;
    std::vector<TheBlock*> greySingleBlockList;
    /// No piece fits as it stands, but one would after a turn (and a rotate prop is owned).
    bool isNeedRotate = false;
    /// The round has ended: from the start of the pause until a revival.
    bool isGameOver = false;
    /// The game-end screen has counted the round into the records: nothing of it is kept for a
    /// relaunch unless a revival goes on with it.
    bool roundBooked = false;

    /// Seconds between the move test that finds no move and the game-end screen.
    static constexpr float GAME_OVER_DELAY_SECONDS = 1.0f;
    static constexpr const char* RESURGENCE_CHANNEL = "tarn_resurgence";

    /// The rules' stream for shapes and rotations; a fresh seeded stream when none is set.
    static void SetRulesRandom(Platform::Random* random) { _rulesRandom = random; }

    /// Deals count (3) pieces into slots 0 .. count-1; during the guide also lays out its board.
    void CreateBlocks(int count) override;
    /// A prepared position for tests and bots (the debug environment's setup): every piece and
    /// placed cell goes, the board shows and holds exactly `board` (no line is cleared), and the
    /// tray gets `pieces` (shape, rotation in degrees) at places 0, 1, 2 with no slide-in.
    void SetUpPosition(const std::array<std::array<int, 9>, 9>& board,
                       const std::vector<std::pair<int, int>>& pieces);
    /// Destroys piece objects that have no cell left.
    void DeleteEmptyBlocks();
    void Show();
    void Hide(bool isDestroy);

    /// Rotate mode from the rotate button; refused (the mode flips back) while pieces slide in.
    void OnClickRotate(bool rotate);
    /// Gives every tray piece the mode; switching off (not at a deal) turns them back for free.
    void TheBlockScriptListResetRotation(bool rotate, bool isInit);
    void SetBlockRotateIconShowOrHide(TheBlock& theBlock, bool rotate) override;
    TheBlock* HeldPiece() const override;
    /// After a turned piece was placed and its prop spent: with none left, rotate mode ends and
    /// the props window opens.
    void EndRotateModeWithoutProps() override;
    /// Takes back the drop of RevokablePiece(), with its score.
    void OnClickRevoke();
    /// Paints every tray piece by whether it fits; true when nothing fits, not even after a
    /// turn that an owned rotate prop would pay for.
    bool SetSingleBlockColor();
    /// The move test with its hints; true when no move is left. A single leftover piece that
    /// fits nowhere is a move while the save box is empty: dropping it there deals three more.
    bool CheckGuide() override;
    /// The move test after a deal or a drop; with no move left the input stops and the game-end
    /// screen opens GAME_OVER_DELAY_SECONDS later.
    void CheckGameIsOver() override;
    /// The rewarded video's answer for the revival; isSuccess 1 is a reward.
    void OnResurgence(int isSuccess);
    /// Lets the placed cells the revival emptied (their board bits) fall, in reverse creation
    /// order.
    void Resurgence(Modules::BlockGame::Scripts::BoardBits::Mask emptiedCells);

    /// Pops cleared cells off the board and lets them fall; one cell per frame.
    void FallDownBlocks(const std::vector<SingleBlock*>& eliminateBlockList, bool resurrection);
    void FallDownBlocksEffect(const std::vector<SingleBlock*>& eliminateBlockList, bool resurrection);
    void PlayCombAndEncouragementAudio(int count) override;
    void GetCombAndEncouragementAudio(int count);
    /// duration: the host's vibration value (50 on press, 100 after a clear).
    void GameVibrator(int duration) override;
    /// Queues the fall-down of a drop's cleared cells FALL_DELAY_SECONDS from now.
    void ScheduleFallDown(std::vector<SingleBlock*> cells) override;
    /// Fall-downs started and not yet through their list.
    std::size_t RunningFallDowns() const { return _falls.size() + _pendingFalls.size(); }
    /// Whether the world point lies inside the save box's area.
    bool InSaveBox(const Platform::Vector3& world) const override;
    /// Completes the current guide step after duration seconds (0.8 once falling cells reach the
    /// catch area, 0 for the skip button): saves the count and rebuilds the game screen, with the
    /// closing window after the last step. Only once per manager.
    void NextNewbGuideStep(float duration) override;
    void KeepRound() override;
    /// Puts a round kept by an earlier run in place of this manager's new one, before any deal.
    void ContinueRound(const Modules::Round::Scripts::RoundState& round);
    /// The save-box hint for a tray piece that fits nowhere, at most "max_save_box_count_guide"
    /// times a game-clock day; called while the save box is empty.
    void ShowSaveBoxGuide();

    void OnTriggerEnter2D(Platform::Collider2D& other) override;
    /// With less motion a cleared cell's boom fades in place over this long.
    static constexpr float BOOM_FADE_SECONDS = 0.25f;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct FallDown {
        std::vector<SingleBlock*> cells;
        std::size_t next = 0;
        bool started = false;  // the first cell waits for the frame after the start
    };
    struct PendingFall {
        std::vector<SingleBlock*> cells;
        float wait = 0.0f;
    };
    Platform::Random& Rules();
    /// The rotate props the player owns: the round asks for them, the archive keeps them.
    static int PropsOwned();
    void DealOne(int k, int count, const Modules::Round::Scripts::TrayPiece& dealt);
    void LayOutGuideBoard(int step);
    void FallOneCell(FallDown& fall);
    void FadeBoom(Platform::GameObject& boom, const Platform::Vector3& at);
    /// A boom has left the board: it goes back to its pool and counts for the guide's wait.
    void CatchBoom(Platform::GameObject& boom);
    void ReleaseBoom(Platform::GameObject& boom, float offsetX);
    bool GuideFinished() const;
    void ShowGameEnd();
    void ShowSingleFitLightTips();
    void ShowRotateGuide();

    static inline Platform::Random* _rulesRandom = nullptr;
    /// The round was begun (first deal) or continued: later deals go on with it.
    bool _roundBegun = false;
    std::unique_ptr<Platform::SeededRandom> _ownRandom;
    std::vector<FallDown> _falls;
    std::vector<PendingFall> _pendingFalls;
    // Lets a late video answer see that this round is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
