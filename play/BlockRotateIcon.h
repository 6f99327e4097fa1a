// The spinning marker a tray piece shows while rotate mode lets a tap turn it. It is a small
// badge on the top-right corner of the piece as the player sees it (whatever the piece's turn),
// so the cells and the orientation they show stay in view.
#pragma once

#include "engine/Component.h"
#include "engine/TweenManager.h"

namespace Platform {
class GameObject;
}

class BlockRotateIcon final : public Platform::Component {
public:
    /// Badge size and how far it reaches into the corner cell, in cells of the piece.
    static constexpr float SIZE_CELLS = 1.2f, INSET_CELLS = 0.35f;

    /// Finds the child "Icon" and builds the endless 3 s spin, paused and hidden.
    void Init();
    void BlockIconShowOrHide(bool show);
    bool shown() const;

protected:
    void LateUpdate() override;

private:
    /// Puts the badge on the top-right corner of the piece's cells on the screen.
    void Place();
    Platform::GameObject* _rotateIcon = nullptr;
    Platform::TweenHandle _spin;
};
