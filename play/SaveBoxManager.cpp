// The drop test is the box's own collider, asked only while the box is active; without a "Slot" child the
// piece sits at the box's centre.
#include "play/SaveBoxManager.h"

#include "engine/GameObject.h"
#include "platform/box2d/BoxCollider2D.h"
#include "play/PieceTray.h"

void SaveBoxManager::Awake() {
    area = gameObject().GetComponent<Platform::BoxCollider2D>();
    slot = gameObject().Find("Slot");
}

TheBlock* SaveBoxManager::HeldPiece() const {
    return tray ? tray->HeldPiece() : nullptr;
}

bool SaveBoxManager::IsOverlapPoint(const Platform::Vector3& point) const {
    return area && gameObject().activeInHierarchy() && area->OverlapPoint({point.x, point.y});
}

Platform::Vector3 SaveBoxManager::SaveBoxPosition() const {
    return slot ? slot->position() : gameObject().position();
}
