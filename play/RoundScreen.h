// What the play session needs of the screen a round is played on, and of the window controllers
// that frame it. The shell's game screen implements RoundScreen and registers itself while it
// exists; the shell's start-up registers a RoundWindows. Play code asks RoundScreen::Current()
// (the screen of the running round, or null) and RoundWindows::Current() and never includes the
// shell, so the dependency points one way.
#pragma once

#include <functional>

#include "engine/SceneSingleton.h"

class RoundScreen : public Platform::SceneSingleton<RoundScreen> {
public:
    virtual ~RoundScreen() = default;

    /// A window covers the round or the round has ended: pieces ignore presses and drags.
    virtual bool OpenUIWindow() const = 0;
    /// The guide step this screen was built for (completed guide steps, 0 for a new player).
    virtual int forceGuideStep() const = 0;
    /// Whether the guided first game is over; during the guide no score is counted and the save
    /// box, undo and rotation are unavailable.
    virtual bool NewbGuideFinished() = 0;
    /// Shows or hides the undo button; does nothing while the guide runs.
    virtual void ChangeRevokeButtonStatus(bool status) = 0;
};

/// The windows the play session opens. Those that come with later features have empty
/// defaults until their windows exist.
class RoundWindows : public Platform::SceneSingleton<RoundWindows> {
public:
    virtual ~RoundWindows() = default;

    /// Opens the game screen, resuming a kept round or starting a new one.
    virtual void ShowGame() = 0;
    /// Hides the game screen; isDestroy discards the round with it.
    virtual void HideGame(bool isDestroy) = 0;
    /// The game-end screen with the board preview; the revive button only when canResurgence.
    virtual void ShowGameEnd(bool canResurgence) { (void)canResurgence; }
    /// Replaces the game-end screen's three actions: revive, home and restart.
    virtual void SetGameEndCallBacks(std::function<void()> resurgence, std::function<void()> home,
                                     std::function<void()> restart) {
        (void)resurgence, (void)home, (void)restart;
    }
    /// Hides the game-end screen (a revival took place).
    virtual void HideGameEnd() {}
    /// Takes the copy of the board off the game-end screen.
    virtual void HideBoardPreview() {}
};
