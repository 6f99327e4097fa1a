// The builder keeps the inherited state on the C++ stack while it recurses, so nothing is
// allocated per object; std::sort on the full key is deterministic because sequence is unique.
#include "platform/engine/DrawListBuilder.h"

#include <algorithm>

#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/DrawSink.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace Platform {

// Flattens a scene's object tree into a list of draw commands in drawing order. Build empties the
// list, copies the view and window sizes into it, walks each root depth first and then sorts. The
// walker hands inherited state down by value, so a change made by one object reaches its children
// but not its siblings. The sink carries that state to the drawables, so it must be set before
// they draw.
class DrawListWalker final {
public:
    static void Visit(const GameObject& o, DrawSink& sink, bool inCanvas, float alpha, SortKey key) {
        if (!o.activeInHierarchy()) return;
        // Alpha and key are settled over all components before anything draws, so a group or
        // canvas counts even when it comes after a drawable on the same object.
        for (std::size_t i = 0; i < o.componentCount(); ++i) {
            const Component& c = o.GetComponentAt(i);
            if (!c.isActiveAndEnabled()) continue;
            if (const auto* group = dynamic_cast<const CanvasGroup*>(&c)) {
                // Groups multiply: 0.5 inside 0.5 gives 0.25.
                alpha *= group->alpha;
            } else if (const auto* canvas = dynamic_cast<const Canvas*>(&c);
                       canvas && (!inCanvas || canvas->overrideSorting)) {
                key = canvas->sortKey();
                inCanvas = true;
            }
        }
        // Children could only multiply this zero, so the whole subtree is skipped.
        if (alpha <= 0.0f) return;
        sink._groupAlpha = alpha;
        sink._canvasKey = key;
        for (std::size_t i = 0; i < o.componentCount(); ++i) {
            const Component& c = o.GetComponentAt(i);
            if (const auto* d = dynamic_cast<const Drawable*>(&c); d && c.isActiveAndEnabled()) d->Draw(sink);
        }
        for (std::size_t i = 0; i < o.childCount(); ++i) Visit(o.GetChild(i), sink, inCanvas, alpha, key);
    }
};

void DrawListBuilder::Build(const Scene& scene, DrawList& list) {
    list.Clear();
    const Viewport& view = scene.viewport();
    list.viewX = view.viewX();
    list.viewY = view.viewY();
    list.viewWidth = view.viewWidth();
    list.viewHeight = view.viewHeight();
    list.windowWidth = view.windowWidth();
    list.windowHeight = view.windowHeight();
    DrawSink sink(list, view);
    for (std::size_t i = 0; i < scene.rootCount(); ++i) DrawListWalker::Visit(scene.GetRoot(i), sink, false, 1.0f, {});
    std::sort(list.commands.begin(), list.commands.end(), [](const DrawCommand& a, const DrawCommand& b) {
        if (a.key != b.key) return a.key < b.key;
        return a.sequence < b.sequence;
    });
}

}  // namespace Platform
