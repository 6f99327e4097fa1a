// Small builders for the interface trees of the window templates: images, texts and standard
// buttons in reference units (origin at the screen centre, y up), so a template reads as its
// layout and every button gets the same press feedback.
#pragma once

#include <functional>
#include <string>

#include "engine/Color.h"
#include "engine/SpriteAtlas.h"
#include "engine/Vector2.h"

namespace Platform {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace Platform

namespace Main {

class UiFactory final {
public:
    static Platform::Image& Image(Platform::GameObject& parent, const std::string& name,
                                  const Platform::Sprite& sprite, Platform::Vector2 centre,
                                  Platform::Vector2 size, Platform::Color colour = {1, 1, 1, 1});
    /// A label that lets presses through to what lies under it.
    static Platform::Text& Text(Platform::GameObject& parent, const std::string& name,
                                const std::string& text, Platform::Vector2 centre, Platform::Vector2 size,
                                float fontSize, Platform::Color colour, bool bold = false);
    /// A button face with a centred label, press feedback and one click handler.
    static Platform::Button& Button(Platform::GameObject& parent, const std::string& name,
                                    const Platform::Sprite& face, const std::string& label,
                                    Platform::Vector2 centre, Platform::Vector2 size, float fontSize,
                                    std::function<void()> onClick);
};

}  // namespace Main
