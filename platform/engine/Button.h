// A clickable interface element: handlers run when a press is released over it. Put it on an
// object with a raycast target (an Image). Handlers can be replaced wholesale, the way a screen
// rebinds a template's button to its own action.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/PointerHandler.h"

namespace Platform {

class Button final : public Component, public PointerHandler {
public:
    using Handler = std::function<void()>;

    /// Off: presses and clicks are ignored.
    bool interactable = true;

    void AddOnClick(Handler handler) { _onClick.push_back(std::move(handler)); }
    /// Drops every handler and binds this one.
    void SetOnClick(Handler handler) {
        _onClick.clear();
        AddOnClick(std::move(handler));
    }
    void RemoveAllOnClick() { _onClick.clear(); }
    /// Runs the handlers as a click would.
    void Click() {
        if (!interactable) return;
        // A handler may rebind the button; run a copy.
        const auto handlers = _onClick;
        for (const auto& h : handlers)
            if (h) h();
    }

    void OnPointerClick(const PointerEvent&) override { Click(); }
    std::unique_ptr<Component> Clone() const override {
        auto copy = std::make_unique<Button>();
        copy->interactable = interactable;
        copy->_onClick = _onClick;
        return copy;
    }

private:
    std::vector<Handler> _onClick;
};

}  // namespace Platform
