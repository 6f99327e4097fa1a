// The on-screen board of a round: 81 slots with their landing highlights, 81 position markers
// where placed cells are drawn, the board's area, and the nearest-slot search that turns a world
// position into board coordinates. Created by the game screen from the template "BoardManager".
#pragma once

#include <array>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneSingleton.h"
#include "engine/Vector3.h"

namespace Platform {
class BoxCollider2D;
class GameObject;
}  // namespace Platform
class SingleBoardBlock;

class BoardManager final : public Platform::Component, public Platform::SceneSingleton<BoardManager> {
public:
    /// Slots indexed [y][x].
    std::vector<std::vector<SingleBoardBlock*>> singleBoardBlockScriptsList;
    /// World position where a cell standing on (x, y) is drawn, indexed [y][x].
    std::vector<std::vector<Platform::Vector3>> blockConvertPositionList;
    Platform::BoxCollider2D* boardCollider2d = nullptr;
    Platform::GameObject* boardHighLightParent = nullptr;
    Platform::GameObject* boardPositionsParent = nullptr;
    float minSqrMagnitude = 9999.0f;
    std::array<int, 2> array{0, 0};

    /// Builds the slot and position tables, then hides the board.
    void Init();
    /// Rebuilds blockConvertPositionList from the markers and returns it.
    const std::vector<std::vector<Platform::Vector3>>& GetConvertPosition();
    /// [x, y] of the slot nearest to the object's world position; the same array every call.
    const std::array<int, 2>& CheckBoardStatus(const Platform::GameObject& object);
    /// Whether a world point lies on the board's area.
    bool ContainsPoint(const Platform::Vector3& world) const;
    void Show();
    void Hide(bool isDestroy);

protected:
    void OnDestroy() override;
};
