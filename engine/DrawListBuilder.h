// Walks the active scene in hierarchy order, lets every live Drawable emit its commands with the
// opacity and canvas sorting it inherits, and sorts the result back to front by
// (overlay, sorting layer, order, scene order).
#pragma once

#include "engine/DrawList.h"

namespace Platform {

class Scene;

class DrawListBuilder final {
public:
    /// Refills list (keeping its capacity, so a steady scene allocates nothing).
    static void Build(const Scene& scene, DrawList& list);
};

}  // namespace Platform
