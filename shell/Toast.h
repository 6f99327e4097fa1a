// A short message that fades in over everything, stays a moment and fades out. It takes no
// input, so it never blocks the pieces or the window beneath it.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/SceneSingleton.h"

namespace Platform {
class CanvasGroup;
class Text;
}  // namespace Platform

namespace Main {

class Toast final : public Platform::Component, public Platform::SceneSingleton<Toast> {
public:
    static constexpr float FADE_SECONDS = 0.35f;
    static constexpr float HOLD_SECONDS = 1.5f;

    Platform::CanvasGroup* canvasGroupImage = nullptr;
    Platform::Text* textToast = nullptr;

    /// Shows content for 2.2 s in all. A sequence still running from an earlier message is left
    /// alone; its end hides the toast, possibly early for the newer message.
    void OnShow(const std::string& content);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Main
