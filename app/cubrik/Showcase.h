// The showcase scene that stands in for the game's screens until they exist: a board of
// generated cells with a tray of pieces, cells falling through the physics world, English and
// Chinese text, sparkles, a pulsing button that opens a window (which blocks what lies under it)
// holding a toggle, a text field and a recycling scroll list, and a few tweens. It proves
// drawing, input, physics, particles and tweens in a window and headless.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "platform/box2d/Physics2D.h"
#include "platform/sdl/SdlArtLibrary.h"

namespace Cubrik {

class Showcase final {
public:
    /// Builds the scene's objects and its physics (destroy the showcase before the scene).
    /// Paths the automation uses: "Canvas/Title",
    /// "Canvas/BtnPlay", "Canvas/Window", "Canvas/Window/Panel/BtnClose", "Canvas/Clicks",
    /// "Canvas/Window/Panel/Toggle", "Canvas/Window/Panel/Name", "Canvas/Window/Panel/Levels".
    Showcase(Platform::Scene& scene, const Platform::Sdl::SdlArtLibrary& art);
    ~Showcase();
    Showcase(const Showcase&) = delete;
    Showcase& operator=(const Showcase&) = delete;

private:
    std::unique_ptr<Platform::Physics2D> _physics;
};

}  // namespace Cubrik
