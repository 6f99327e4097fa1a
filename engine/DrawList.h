// The draw list: what one frame shows, as commands in window pixels sorted back to front, for any
// backend (the SDL renderer, the headless software renderer, a test) to consume as it stands.
// Pointers and views in a command stay valid until the scene next changes (consume, then step).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Color.h"
#include "engine/Vector2.h"

namespace Platform {

class SpriteAtlas;
struct SpriteFrame;

/// Where text sits in its box.
enum class TextAnchor {
    UPPER_LEFT,
    UPPER_CENTER,
    UPPER_RIGHT,
    MIDDLE_LEFT,
    MIDDLE_CENTER,
    MIDDLE_RIGHT,
    LOWER_LEFT,
    LOWER_CENTER,
    LOWER_RIGHT,
};

/// Sorting key: overlay canvases above everything, then sorting layer, then order in layer.
struct SortKey {
    int overlay = 0;
    int layer = 0;
    int order = 0;
    auto operator<=>(const SortKey&) const = default;
};

struct DrawCommand {
    enum class Kind : std::uint8_t { SPRITE, TEXT };
    Kind kind = Kind::SPRITE;

    /// Centre of the quad or text box, window pixels (origin top-left, y down).
    Vector2 center;
    /// Unrotated width and height in window pixels.
    Vector2 size;
    /// Degrees clockwise on screen about the centre (SDL_RenderCopyEx's convention).
    float angle = 0.0f;
    bool flipX = false;
    bool flipY = false;
    /// Tint and final alpha (opacity groups folded in), straight alpha.
    Color color;

    /// SPRITE: the atlas and frame; both null for a plain colour rectangle.
    const SpriteAtlas* atlas = nullptr;
    const SpriteFrame* frame = nullptr;
    /// SPRITE: the part of the frame shown, 0..1 from the frame's top-left (fill clipping).
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;

    /// TEXT: UTF-8 text, font size in window pixels, alignment in the box, wrapping and weight.
    std::string_view text;
    float fontPixels = 0.0f;
    TextAnchor alignment = TextAnchor::MIDDLE_CENTER;
    bool wrap = false;
    bool bold = false;

    /// When clip is set, only the part inside this window-pixel rectangle shows (scroll lists).
    bool clip = false;
    float clipX = 0.0f, clipY = 0.0f, clipWidth = 0.0f, clipHeight = 0.0f;

    SortKey key;
    std::uint32_t sequence = 0;  // scene order, breaks ties in key
};

struct DrawList {
    std::vector<DrawCommand> commands;
    /// The letterboxed game area in window pixels; bars outside it are drawn in barColor.
    float viewX = 0.0f, viewY = 0.0f, viewWidth = 0.0f, viewHeight = 0.0f;
    int windowWidth = 0, windowHeight = 0;
    Color clearColor = Color::FromRgb8(250, 236, 214);
    Color barColor = Color::Black();

    void Clear() { commands.clear(); }
};

}  // namespace Platform
