// Every button made here carries CommonButton's press feedback, with its label as the child "Text" that the
// feedback darkens and presses down, so templates give only layout, face and words.
#include "platform/ui/UiFactory.h"

#include "engine/Button.h"
#include "engine/CommonButton.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"

namespace Main {

using namespace Platform;

// Returns the new component rather than its object; code that needs to add more to the same object
// reaches it through gameObject(), as Button does.
Platform::Image& UiFactory::Image(GameObject& parent, const std::string& name, const Sprite& sprite,
                                  Vector2 centre, Vector2 size, Color colour) {
    GameObject& o = parent.CreateChild(name);
    o.SetLocalPosition({centre.x, centre.y, 0});
    o.SetSize(size);
    auto& image = o.AddComponent<Platform::Image>();
    image.SetSprite(sprite);
    image.SetColor(colour);
    return image;
}

Platform::Text& UiFactory::Text(GameObject& parent, const std::string& name, const std::string& text,
                                Vector2 centre, Vector2 size, float fontSize, Color colour, bool bold) {
    GameObject& o = parent.CreateChild(name);
    o.SetLocalPosition({centre.x, centre.y, 0});
    o.SetSize(size);
    auto& t = o.AddComponent<Platform::Text>();
    t.SetText(text);
    t.fontSize = fontSize;
    t.SetColor(colour);
    t.bold = bold;
    // A button's label lies over its face, so without this the label could take the press meant
    // for the button.
    t.raycastTarget = false;
    return t;
}

Platform::Button& UiFactory::Button(GameObject& parent, const std::string& name, const Sprite& face,
                                    const std::string& label, Vector2 centre, Vector2 size, float fontSize,
                                    std::function<void()> onClick) {
    // The face image, the press feedback and the Button component all sit on this one object, so
    // they share its position and size.
    GameObject& o = Image(parent, name, face, centre, size).gameObject();
    auto& feedback = o.AddComponent<CommonButton>();
    // The label is centred on the face and inset by 10 units left and right and 5 above and below:
    // a 200 by 80 face gets a 180 by 70 label. The feedback keeps a pointer to it, so the label
    // must live as long as the button.
    feedback.textButton =
        &Text(o, "Text", label, {0, 0}, {size.x - 20, size.y - 10}, fontSize, CommonButton::LABEL_UP, true);
    auto& button = o.AddComponent<Platform::Button>();
    // With an empty onClick no handler is set, but the button still gets its press feedback.
    if (onClick) button.SetOnClick(std::move(onClick));
    return button;
}

}  // namespace Main
