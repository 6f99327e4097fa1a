// The script's side is Module.cubrikTextField in index.html. Positions go to the page in CSS
// pixels; caret positions are in code points on both sides.
#include "app/web/WebTextField.h"

#include <emscripten.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/InputRouter.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/Log.h"
#include "platform/sdl/SdlEngine.h"
#include "platform/web/WebPage.h"

namespace Cubrik {

namespace {

using Platform::InputField;

// Null unless the router's focus is an InputField that is active, enabled and reports itself
// focused; both frame hooks rely on this check.
InputField* FocusedField(Platform::Sdl::SdlEngine& engine) {
    auto* field = dynamic_cast<InputField*>(engine.scene().input().focus());
    return field && field->isActiveAndEnabled() && field->isFocused() ? field : nullptr;
}

}  // namespace

WebTextField* WebTextField::instance = nullptr;

WebTextField::WebTextField(Platform::Sdl::SdlEngine& e) : engine(e) {
    instance = this;
}

// Clears the pointer only if it is still this object, so destroying an older instance leaves a
// newer one reachable.
WebTextField::~WebTextField() {
    if (instance == this) instance = nullptr;
}

// Applies the edit, then the composition, then the end of editing, so the last text is in the
// field before it is deactivated. What arrived while no field was focused is dropped, or it would
// land in the next field to take the focus.
void WebTextField::BeforeFrame() {
    if (fullFontReady) {
        fullFontReady = false;
        if (engine.text()) engine.text()->SetFace({Platform::Web::WebPage::FULL_FONT_FILE, 0});
        Platform::Log::Write("Page: drawing with the whole font from now on");
    }
    InputField* field = FocusedField(engine);
    // The caret counts code points of the new text, so the text goes in first.
    if (edit && field) {
        field->SetText(edit->text);
        field->SetCaretPosition(edit->caret);
    }
    edit.reset();
    // An empty string still counts as a value here and is passed on to end the composition; only
    // an unset optional means the script sent nothing.
    if (composition && field) field->SetComposition(*composition);
    composition.reset();
    if (endEdit && field) field->DeactivateInputField();
    endEdit = false;
}

void WebTextField::AfterFrame() {
    // The flag is set before the request, so later frames that still miss glyphs while the font
    // loads do not ask again.
    if (!_fullFontAsked && engine.text() && engine.text()->MissingGlyphs()) {
        _fullFontAsked = true;
        Platform::Log::Write("Page: a text needs a character the first font lacks; fetching the whole font");
        // clang-format off
        EM_ASM({ Module.cubrikTextField.fetchFullFont(UTF8ToString($0)); },
               Platform::Web::WebPage::FULL_FONT_FILE);
        // clang-format on
    }
    // Looked up afresh, since the frame just run may have moved the focus.
    InputField* field = FocusedField(engine);
    std::string shown;
    if (field) {
        const Platform::GameObject& o = field->gameObject();
        const Platform::Vector2 min = o.RectMin(), size = o.size();
        const auto& viewport = engine.scene().viewport();
        const float k = engine.display().PixelsPerPoint();
        // The bounds start inverted so that the first corner replaces all four. Taking all the
        // corners gives the enclosing upright box even if the field is rotated. With k = 2, window
        // x from 300 to 500 gives left 150 and width 100.
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const Platform::Vector2 corner : {min, min + size, Platform::Vector2{min.x, min.y + size.y},
                                               Platform::Vector2{min.x + size.x, min.y}}) {
            const Platform::Vector3 world = o.TransformPoint({corner.x, corner.y, 0.0f});
            const Platform::Vector2 window = viewport.WorldToWindow({world.x, world.y});
            left = std::min(left, window.x / k);
            right = std::max(right, window.x / k);
            top = std::min(top, window.y / k);
            bottom = std::max(bottom, window.y / k);
        }
        shown = nlohmann::json{{"x", left},
                               {"y", top},
                               {"width", right - left},
                               {"height", bottom - top},
                               {"text", field->text()},
                               {"caret", field->caretPosition()}}
                    .dump();
    }
    // The JSON text doubles as the change key: a new position, text or caret sends it again.
    // Losing the field makes it empty, which reaches the script once as null.
    if (shown == _shown) return;
    _shown = shown;
    // clang-format off
    EM_ASM({ Module.cubrikTextField.show($0 ? JSON.parse(UTF8ToString($0)) : null); },
           shown.empty() ? nullptr : shown.c_str());
    // clang-format on
}

/// Whether an interactable text field lies at a point of the page (CSS pixels).
extern "C" EMSCRIPTEN_KEEPALIVE int cubrik_text_field_at(float x, float y) {
    auto* self = WebTextField::instance;
    if (!self) return 0;
    const float k = self->engine.display().PixelsPerPoint();
    // Multiplying by k undoes the division in AfterFrame: with k = 3, the page point (100, 50) is
    // window pixel (300, 150).
    Platform::GameObject* hit = self->engine.scene().input().Raycast({x * k, y * k});
    // The hit may be a child of the field, so the search goes up through its parents.
    const InputField* field = hit ? hit->GetComponentInParent<InputField>() : nullptr;
    return field && field->interactable ? 1 : 0;
}

/// The input's whole text and caret (code points) after the browser changed them.
extern "C" EMSCRIPTEN_KEEPALIVE void cubrik_text_field_edit(const char* text, int caret) {
    // Only stored until BeforeFrame. A second edit in the same frame replaces the first, which
    // loses nothing as each carries the whole text. A negative caret becomes 0 rather than
    // wrapping to a huge size_t.
    if (auto* self = WebTextField::instance)
        self->edit = WebTextField::Edit{text, static_cast<std::size_t>(std::max(caret, 0))};
}

/// What the browser's input method is composing (empty: the composition ended).
extern "C" EMSCRIPTEN_KEEPALIVE void cubrik_text_field_compose(const char* text) {
    if (auto* self = WebTextField::instance) self->composition = std::string(text);
}

/// Return, or the input lost the focus.
extern "C" EMSCRIPTEN_KEEPALIVE void cubrik_text_field_end() {
    if (auto* self = WebTextField::instance) self->endEdit = true;
}

/// The whole font is in the page's files.
extern "C" EMSCRIPTEN_KEEPALIVE void cubrik_full_font_ready() {
    if (auto* self = WebTextField::instance) self->fullFontReady = true;
}

}  // namespace Cubrik
