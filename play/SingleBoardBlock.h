// One slot of the on-screen board: its landing-highlight image, its column and row, and whether
// a placed cell covers it.
#pragma once

#include "engine/Component.h"

namespace Platform {
class SpriteRenderer;
}

class SingleBoardBlock final : public Platform::Component {
public:
    /// Above a held piece (which covers the highlight under it) and under the keyboard's cursor.
    static constexpr int RING_ORDER = 160;

    Platform::SpriteRenderer* singleSpriteRenderer = nullptr;
    /// The ring drawn over the held piece where it would land.
    Platform::SpriteRenderer* ringRenderer = nullptr;
    int x = 0;
    int y = 0;
    /// A placed cell covers this slot; kept for the board's bookkeeping, no rule reads it.
    bool isConvert = false;

    int X() const { return x; }
    int Y() const { return y; }
    bool IsConvert() const { return isConvert; }

    /// Fetches the highlight image and its ring.
    void Init();
    /// Switches the landing highlight on or off.
    void SetSpriteRender(bool status);
};
