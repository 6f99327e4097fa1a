// A piece as the placement questions see it: a shape value and a rotation in degrees.
#pragma once

namespace Modules::BlockGame::Scripts {

struct ShapeRotation {
    int shapeType = 0;
    int cubeRotation = 0;  ///< degrees: 0, 90, 180 or 270
};

}  // namespace Modules::BlockGame::Scripts
