// The builder keeps the inherited state on the C++ stack while it recurses, so nothing is
// allocated per object; std::sort on the full key is deterministic because sequence is unique.
#include "engine/DrawListBuilder.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/DrawSink.h"
#include "engine/GameObject.h"
#include "engine/RectMask.h"
#include "engine/Scene.h"

namespace Platform {

// Turns the scene tree into draw commands ordered back to front. Build copies the window geometry,
// sends Visit down from each root, then sorts what the drawables emitted. Alpha, canvas key and
// inCanvas travel as by-value parameters, so a change reaches descendants but not siblings. The
// clip lives in the shared sink instead, so Visit must put it back before returning.
class DrawListWalker final {
public:
    static void Visit(const GameObject& o, DrawSink& sink, bool inCanvas, float alpha, SortKey key) {
        if (!o.activeInHierarchy()) return;
        // Inherited state is gathered from all components before any draws, so a CanvasGroup
        // affects its own object's graphics wherever it sits in the component list. Several groups
        // multiply: 0.5 inside 0.5 gives 0.25.
        for (std::size_t i = 0; i < o.componentCount(); ++i) {
            const Component& c = o.GetComponentAt(i);
            if (!c.isActiveAndEnabled()) continue;
            if (const auto* group = dynamic_cast<const CanvasGroup*>(&c)) {
                alpha *= group->alpha;
            } else if (const auto* canvas = dynamic_cast<const Canvas*>(&c);
                       canvas && (!inCanvas || canvas->overrideSorting)) {
                // A nested canvas without overrideSorting does not get here and keeps the outer
                // canvas's key.
                key = canvas->sortKey();
                inCanvas = true;
            }
        }
        // Skips the whole subtree. It comes before the clip is touched, so this return has nothing
        // to restore.
        if (alpha <= 0.0f) return;
        const bool hadClip = sink._clip;
        const float cx = sink._clipX, cy = sink._clipY, cw = sink._clipW, ch = sink._clipH;
        if (const auto* mask = o.GetComponent<RectMask>(); mask && mask->isActiveAndEnabled()) Clip(o, sink);
        // Set for each object just before drawing, since visiting an earlier sibling's subtree
        // leaves its own values in the sink.
        sink._groupAlpha = alpha;
        sink._canvasKey = key;
        for (std::size_t i = 0; i < o.componentCount(); ++i) {
            const Component& c = o.GetComponentAt(i);
            // Drawable is not derived from Component, so this is a cross-cast and yields null for
            // components that do not draw.
            if (const auto* d = dynamic_cast<const Drawable*>(&c); d && c.isActiveAndEnabled()) d->Draw(sink);
        }
        for (std::size_t i = 0; i < o.childCount(); ++i) Visit(o.GetChild(i), sink, inCanvas, alpha, key);
        sink._clip = hadClip;
        sink._clipX = cx, sink._clipY = cy, sink._clipW = cw, sink._clipH = ch;
    }

private:
    // The mask's own graphics are clipped too, which is harmless: they lie inside its rect.
    static void Clip(const GameObject& o, DrawSink& sink) {
        const Matrix2D m = o.LocalToWorld();
        const Vector2 lo = o.RectMin(), hi = lo + o.size();
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        // All four corners are needed because rotation can make any of them the extreme. The clip
        // is their upright bounding box, so a square mask turned 45 degrees clips to a box about
        // 1.41 times as wide.
        for (const Vector2 corner : {lo, Vector2{hi.x, lo.y}, hi, Vector2{lo.x, hi.y}}) {
            const Vector2 p = sink.view().WorldToWindow(m.Apply(corner));
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        // Nested masks intersect: 0..100 outside and 50..150 inside leave 50..100.
        if (sink._clip) {
            x0 = std::max(x0, sink._clipX), y0 = std::max(y0, sink._clipY);
            x1 = std::min(x1, sink._clipX + sink._clipW), y1 = std::min(y1, sink._clipY + sink._clipH);
        }
        sink._clip = true;
        sink._clipX = x0, sink._clipY = y0;
        // Disjoint masks would give a negative extent; it becomes 0 while the clip stays on.
        sink._clipW = std::max(0.0f, x1 - x0), sink._clipH = std::max(0.0f, y1 - y0);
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
    for (std::size_t i = 0; i < scene.rootCount(); ++i)
        DrawListWalker::Visit(scene.GetRoot(i), sink, false, 1.0f, {});
    std::sort(list.commands.begin(), list.commands.end(), [](const DrawCommand& a, const DrawCommand& b) {
        if (a.key != b.key) return a.key < b.key;
        return a.sequence < b.sequence;
    });
    // Runs after the sort, so anything it appends stays last whatever its key.
    scene.input().keyboardFocus().DrawRing(list);
}

}  // namespace Platform
