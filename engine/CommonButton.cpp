// The label follows pointer down and up, while the sound waits for a completed click; a copy starts with no
// label, since the label of the original is not the copy's.
#include "engine/CommonButton.h"

#include "engine/GameObject.h"
#include "engine/Text.h"

namespace Platform {

void CommonButton::OnPointerDown(const PointerEvent&) {
    if (!textButton) return;
    textButton->SetColor(LABEL_DOWN);
    // Only down: a label set off to one side (beside an icon) stays there.
    GameObject& label = textButton->gameObject();
    label.SetLocalPosition({label.localPosition().x, -PRESS_DEPTH, 0});
}

void CommonButton::OnPointerUp(const PointerEvent&) {
    if (!textButton) return;
    textButton->SetColor(LABEL_UP);
    GameObject& label = textButton->gameObject();
    label.SetLocalPosition({label.localPosition().x, 0, 0});
}

void CommonButton::OnPointerClick(const PointerEvent&) {
    if (clickSound) clickSound();
}

std::unique_ptr<Component> CommonButton::Clone() const {
    // The label of a copy is the copy's own; whoever copies rebinds it.
    return std::make_unique<CommonButton>();
}

}  // namespace Platform
