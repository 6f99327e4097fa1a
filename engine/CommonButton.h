// The press feedback every standard button of the game shares: its label darkens and sinks
// five units while pressed (keeping its place across), comes back on release, and a click plays the common
// button sound. The sound is reached through a hook the game installs, since the engine knows no sounds.
#pragma once

#include <functional>
#include <memory>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/PointerHandler.h"

namespace Platform {

class Text;

class CommonButton final : public Component, public PointerHandler {
public:
    static constexpr Color LABEL_DOWN = Color::FromRgb8(124, 69, 8);
    static constexpr Color LABEL_UP = Color::FromRgb8(176, 99, 11);
    /// How far the label sinks while pressed, in reference units.
    static constexpr float PRESS_DEPTH = 5.0f;

    /// Plays the common button sound; installed once at start-up, empty in bare tests.
    static inline std::function<void()> clickSound;

    /// The label; may be null (an icon button).
    Text* textButton = nullptr;

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;
    std::unique_ptr<Component> Clone() const override;
};

}  // namespace Platform
