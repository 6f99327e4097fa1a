// The shrunken copy of the final board shown on the game-end screen: a copy of the board and of
// every placed cell, drawn over the screen's panel, scaling in from nothing. Copies only: the
// round's own board stays untouched beneath.
#pragma once

#include "engine/Component.h"
#include "engine/SceneSingleton.h"

namespace Platform {
class GameObject;
}

namespace Modules::Game::Scripts {

class BoardPreview final : public Platform::Component, public Platform::SceneSingleton<BoardPreview> {
public:
    /// Sorting order of the copied board on the "UIWindow2" layer; its cells lie above 500.
    static constexpr int PREVIEW_ORDER = 499;
    static constexpr float SHOWN_SCALE = 0.7f;
    static constexpr float SCALE_SECONDS = 0.35f;
    static constexpr float PREVIEW_Y = -0.5f;

    static inline BoardPreview*& Instance = instance;

    /// The copy of the board, and the node "BlockGame" holding the copies of the placed cells.
    Platform::GameObject* board = nullptr;
    Platform::GameObject* blockGame = nullptr;

    /// Copies the board and its placed cells and scales the copy in.
    void OnShow();
    /// Destroys the copies and hides the preview.
    void OnHide();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Modules::Game::Scripts
