// The window that closes the guided first game: a few words on what scores, and a button that
// starts the first real round. Created once from the template "Guide4" and reused.
#pragma once

#include "engine/SceneSingleton.h"
#include "platform/ui/BaseBehaviour.h"

namespace Platform {
class GameObject;
}

class Guide4 final : public Main::BaseBehaviour, public Platform::SceneSingleton<Guide4> {
public:
    /// The part that scales in.
    Platform::GameObject* panel = nullptr;
    Platform::GameObject* btnStart = nullptr;

    void OnShow();
    void OnClose();

protected:
    void Awake() override;
    void OnDestroy() override;
};
