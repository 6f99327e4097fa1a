// An interface text: a UTF-8 string drawn in its object's rect at a font size in local units
// (reference units on a canvas), aligned in the rect, optionally wrapped. The backend lays out
// and rasterises it; the core only measures roughly (TextMetrics) for carets and fitting.
#pragma once

#include <string>

#include "engine/Graphic.h"

namespace Platform {

class Text final : public Graphic {
public:
    const std::string& text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float fontSize = 40.0f;
    TextAnchor alignment = TextAnchor::MIDDLE_CENTER;
    bool wrap = false;
    bool bold = false;

    void Draw(DrawSink& sink) const override;
    std::unique_ptr<Component> Clone() const override;

private:
    std::string _text;
};

}  // namespace Platform
