// The save box beside the tray: an area a piece can be dropped into, and the slot where the
// held piece sits. Which piece is held is the round's to say; the piece stays in the tray list
// while it is held.
#pragma once

#include "engine/Component.h"
#include "engine/Vector3.h"

namespace Platform {
class BoxCollider2D;
class GameObject;
}  // namespace Platform
class PieceTray;
class TheBlock;

class SaveBoxManager final : public Platform::Component {
public:
    /// The tray whose round this box shows; set by the tray when it wakes.
    PieceTray* tray = nullptr;
    Platform::BoxCollider2D* area = nullptr;
    Platform::GameObject* slot = nullptr;

    /// The piece object of the piece the round holds in the box, or null.
    TheBlock* HeldPiece() const;
    /// The world point lies in the box's area; false while the box is hidden.
    bool IsOverlapPoint(const Platform::Vector3& point) const;
    /// World position of the slot.
    Platform::Vector3 SaveBoxPosition() const;

protected:
    void Awake() override;
};
