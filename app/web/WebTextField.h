// The page's text input: a phone raises its keyboard only for a real text input of the page that
// takes the focus during a touch, so the page's script keeps one under the focused field of the
// game. The script asks, inside the touch, whether a field lies under the finger (and focuses its
// input at once); each frame the page says where the focused field is and what it holds; what the
// browser puts into the input (keys, a soft keyboard's insertions, an input method's composed
// text) comes back as the field's whole text and caret, applied at the start of the next frame;
// what an input method is still composing is drawn in the field meanwhile.
// When a text shows a character the first font lacks, the whole font is fetched once and the
// text is drawn with it from then on.
#pragma once

#include <optional>
#include <string>

namespace Platform::Sdl {
class SdlEngine;
}  // namespace Platform::Sdl

namespace Cubrik {

class WebTextField final {
public:
    explicit WebTextField(Platform::Sdl::SdlEngine& engine);
    ~WebTextField();
    WebTextField(const WebTextField&) = delete;
    WebTextField& operator=(const WebTextField&) = delete;

    /// Before the frame: applies what the script sent since the last one.
    void BeforeFrame();
    /// After the frame: tells the script where the focused field is, when that changed.
    void AfterFrame();

    /// The live instance the script's calls reach; null when there is none.
    static WebTextField* instance;

    Platform::Sdl::SdlEngine& engine;
    struct Edit {
        std::string text;
        std::size_t caret = 0;
    };
    std::optional<Edit> edit;
    /// The input method's composition, drawn in the field until it is typed.
    std::optional<std::string> composition;
    bool endEdit = false;
    bool fullFontReady = false;

private:
    std::string _shown;  // what the script was told last, "" for no field
    bool _fullFontAsked = false;
};

}  // namespace Cubrik
