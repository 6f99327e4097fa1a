// The guide overlay of a round: a dimming mask, five pointing fingers (the forced step, the
// settings button, the save box, the rotate button, a piece that fits nowhere), four hint texts and the skip
// button of the forced steps. One per tray manager, created beneath it from the template "NewbGuideManager",
// so it dies with the round. Hints are shown by sliding a finger back and forth and closed by the actions
// they point at; the mask stays while any hint that needs it does.
#pragma once

#include "engine/Component.h"
#include "engine/SceneSingleton.h"
#include "engine/Vector3.h"

namespace Platform {
class GameObject;
class Text;
}  // namespace Platform
class PieceTray;

class NewbGuideManager final : public Platform::Component, public Platform::SceneSingleton<NewbGuideManager> {
public:
    static inline NewbGuideManager*& Instance = instance;

    /// Every hint's finger runs one way in this long, then back, forever.
    static constexpr float MOVE_SECONDS = 1.0f;
    /// Where the forced-step finger starts, and where it points in step 0 and in steps 1 and 2.
    static constexpr Platform::Vector3 FORCE_FROM{-0.9f, -9.0f, 0.0f};
    static constexpr Platform::Vector3 FORCE_TO_STEP0{0.6f, -0.6f, 0.0f};
    static constexpr Platform::Vector3 FORCE_TO_LATER{0.29f, -0.34f, 0.0f};
    /// The rotate and settings fingers tap down onto their button from this far above it.
    static constexpr float TAP_RISE = 0.1f;
    /// Canvas height of the forced steps' text (above the board, where the top bar is hidden).
    static constexpr float FORCE_TEXT_Y = 655.0f;
    /// Canvas height of the optional hints' texts (settings, save box, rotate): in the band between
    /// the board and the tray, so a bubble never hides a cell a move may need, nor a piece.
    static constexpr float HINT_TEXT_Y = -430.0f;
    /// The archive's "newbie" member that remembers the no-fit hint was read.
    static constexpr const char* NO_FIT_GUIDE = "no_fit_guide";

    Platform::GameObject* guideForceFinger = nullptr;
    Platform::GameObject* guideSettingFinger = nullptr;
    Platform::GameObject* guideSaveBoxFinger = nullptr;
    Platform::GameObject* guideRotateFinger = nullptr;
    Platform::GameObject* guideNoFitFinger = nullptr;
    /// Shared by the forced steps and the settings hint.
    Platform::Text* forceOrSettingText = nullptr;
    Platform::Text* rotateText = nullptr;
    Platform::Text* saveBoxText = nullptr;
    Platform::Text* noFitText = nullptr;
    Platform::GameObject* mask = nullptr;
    Platform::GameObject* skipButton = nullptr;

    /// Positions are world points. Each sets its text to the hint's localized line.
    void SlideForceFinger(const Platform::Vector3& fromPosition, const Platform::Vector3& toPosition);
    void SlideSaveBoxFinger(const Platform::Vector3& fromPosition, const Platform::Vector3& toPosition);
    void SlideRotateFinger(const Platform::Vector3& fromPosition, const Platform::Vector3& toPosition);
    void SlideSettingFinger(const Platform::Vector3& fromPosition, const Platform::Vector3& toPosition);
    /// Shows mask and finger and moves the finger from one point to the other, duration seconds
    /// each way, linear, back and forth until it is closed.
    void Move(Platform::GameObject& finger, const Platform::Vector3& fromPosition,
              const Platform::Vector3& toPosition, float duration);
    /// Hides the finger; with a text, empties it and keeps the mask only while another hint
    /// that dims the screen is showing.
    void Close(Platform::GameObject& finger, Platform::Text* text);
    /// Hides every finger, the mask and the texts.
    void Reset();
    /// The skip button: completes the current forced step at once.
    void Skip();
    /// The tray whose round it guides; set by the tray that made it.
    PieceTray* tray = nullptr;

    /// Once for good: what a dimmed, hatched piece means, pointing at one (world position), over no mask,
    /// unless another hint is showing. Answered by the next pick-up; closed unanswered when no piece is
    /// dimmed any more.
    void ShowNoFitGuide(const Platform::Vector3& piece);
    void AnswerNoFitGuide();
    void CloseNoFitGuide();
    static bool NoFitGuideAnswered();

    /// The rotate hint ends when rotate mode is switched either way.
    void CloseRotateGuide();
    /// After a level-up: the settings hint points at the button (world position of its centre),
    /// unless the player has already answered it.
    void ShowSettingGuide(const Platform::Vector3& settingButton);
    /// The settings button was pressed: answers the settings hint for good, unless the forced
    /// finger is showing. True when it was answered now.
    bool AnswerSettingGuide();

    /// The teaching action: the forced steps start again from the first, and the settings hint
    /// may come back. Rebuilds the game screen, so a kept round is given up.
    static void ReplayGuide();

    static bool Visible(const Platform::GameObject* finger);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetHint(Platform::Text* text, const char* key);
    void ShowText(Platform::Text* text, bool show);
    void PlaceBubble(Platform::Text* text, float canvasY);
};
