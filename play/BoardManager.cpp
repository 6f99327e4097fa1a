// The landing slot is found by the nearest slot centre, a plain search over all 81; the markers are named by
// row and column as they are read, so scripts and dumps can find them.
#include "play/BoardManager.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "platform/box2d/BoxCollider2D.h"
#include "play/SingleBoardBlock.h"

// Turns the board's child objects into two lookup tables and answers position queries from them.
// Init reads rows and columns in child order, so the hierarchy's order fixes every coordinate, and
// it must run before the nearest-slot search has slots to compare. The slot pointers belong to
// their objects, not to the table.
void BoardManager::Init() {
    RegisterInstance(*this);
    boardCollider2d = gameObject().GetComponent<Platform::BoxCollider2D>();
    // Without this a second Init would append its rows after the old ones.
    singleBoardBlockScriptsList.clear();
    if (boardHighLightParent) {
        for (std::size_t y = 0; y < boardHighLightParent->childCount(); ++y) {
            Platform::GameObject& row = boardHighLightParent->GetChild(y);
            std::vector<SingleBoardBlock*> slots;
            for (std::size_t x = 0; x < row.childCount(); ++x) {
                Platform::GameObject& slotObject = row.GetChild(x);
                auto& slot = slotObject.GetOrAddComponent<SingleBoardBlock>();
                slot.Init();
                // Slot names put x first, marker names y first: column 3, row 5 is "3,5" here but
                // "convert_5_3" there.
                slotObject.SetName(std::to_string(x) + "," + std::to_string(y));
                slot.y = static_cast<int>(y);
                slot.x = static_cast<int>(x);
                slots.push_back(&slot);
            }
            row.SetName("row_" + std::to_string(y));
            singleBoardBlockScriptsList.push_back(std::move(slots));
        }
    }
    GetConvertPosition();
    gameObject().SetActive(false);
}

// The returned reference is the member itself, so the next call rewrites what a caller still
// holds. Without a marker parent it is empty.
const std::vector<std::vector<Platform::Vector3>>& BoardManager::GetConvertPosition() {
    blockConvertPositionList.clear();
    if (!boardPositionsParent) return blockConvertPositionList;
    for (std::size_t y = 0; y < boardPositionsParent->childCount(); ++y) {
        Platform::GameObject& row = boardPositionsParent->GetChild(y);
        std::vector<Platform::Vector3> positions;
        for (std::size_t x = 0; x < row.childCount(); ++x) {
            Platform::GameObject& marker = row.GetChild(x);
            marker.SetName("convert_" + std::to_string(y) + "_" + std::to_string(x));
            positions.push_back(marker.position());
        }
        row.SetName("convert_" + std::to_string(y));
        blockConvertPositionList.push_back(std::move(positions));
    }
    return blockConvertPositionList;
}

const std::array<int, 2>& BoardManager::CheckBoardStatus(const Platform::GameObject& object) {
    // Squared, so a slot about 100 units away or farther never wins, and the previous answer stays
    // in array.
    minSqrMagnitude = 9999.0f;
    const Platform::Vector3 p = object.position();
    for (const auto& row : singleBoardBlockScriptsList) {
        for (const SingleBoardBlock* slot : row) {
            const Platform::Vector3 s = slot->gameObject().position();
            const float dx = p.x - s.x, dy = p.y - s.y, dz = p.z - s.z;
            const float d = dx * dx + dy * dy + dz * dz;
            // Strictly less, so a tie keeps the slot met first: lower y, then lower x. Offsets 3
            // and 4 give 25.
            if (d < minSqrMagnitude) {
                minSqrMagnitude = d;
                // Stored x first, while the tables are indexed [y][x].
                array = {slot->x, slot->y};
            }
        }
    }
    return array;
}

// Depth is ignored; without a collider no point is inside.
bool BoardManager::ContainsPoint(const Platform::Vector3& world) const {
    return boardCollider2d && boardCollider2d->OverlapPoint({world.x, world.y});
}

void BoardManager::Show() {
    gameObject().SetActive(true);
}

void BoardManager::Hide(bool isDestroy) {
    if (!isDestroy) {
        gameObject().SetActive(false);
        return;
    }
    // Unregisters before asking for destruction; OnDestroy also does so, for a board destroyed
    // another way.
    UnregisterInstance();
    if (scene()) scene()->Destroy(gameObject());
}

void BoardManager::OnDestroy() {
    UnregisterInstance();
}
