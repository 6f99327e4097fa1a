// The spinning marker a tray piece shows while rotate mode lets a tap turn it.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/TweenManager.h"

namespace Platform {
class GameObject;
}

class BlockRotateIcon final : public Platform::Component {
public:
    /// Finds the child "Icon" and builds the endless 3 s spin, paused and hidden.
    void Init();
    void BlockIconShowOrHide(bool show);
    bool shown() const;

private:
    Platform::GameObject* _rotateIcon = nullptr;
    Platform::TweenHandle _spin;
};
