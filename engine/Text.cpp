// Text boxes for the draw list.
#include "engine/Text.h"

#include "engine/GameObject.h"

namespace Platform {

void Text::Draw(DrawSink& sink) const {
    // Empty or fully transparent text queues no command at all.
    if (_text.empty() || color().a <= 0.0f) return;
    const GameObject& o = gameObject();
    DrawCommand& c =
        sink.Text(o.LocalToWorld(), o.RectMin(), o.size(), _text, fontSize, color(), sink.canvasKey());
    c.alignment = alignment;
    c.wrap = wrap;
    c.bold = bold;
}

std::unique_ptr<Component> Text::Clone() const {
    auto c = std::make_unique<Text>();
    // Text's own fields are copied by hand below; a new field must be added there too, or clones
    // silently keep its default.
    CopyGraphicTo(*c);
    c->_text = _text;
    c->fontSize = fontSize;
    c->alignment = alignment;
    c->wrap = wrap;
    c->bold = bold;
    return c;
}

}  // namespace Platform
