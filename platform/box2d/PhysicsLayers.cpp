// Layers map straight onto Box2D's 16 filter bits; the touch matrix is kept symmetric, so the filter gives
// the same answer whichever of the two shapes asks.
#include "platform/box2d/PhysicsLayers.h"

#include <cassert>

namespace Platform {

namespace {
bool Valid(int layer) {
    return layer >= 0 && layer < PhysicsLayers::MAX_LAYERS;
}
}  // namespace

PhysicsLayers::PhysicsLayers() {
    _names[0] = "Default";
    _masks.fill(ALL);
}

int PhysicsLayers::NameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < MAX_LAYERS; ++i) {
        if (_names[i] == name) return i;
    }
    return -1;
}

std::string PhysicsLayers::LayerToName(int layer) const {
    return Valid(layer) ? _names[layer] : std::string();
}

int PhysicsLayers::Add(std::string_view name) {
    assert(!name.empty());
    if (const int known = NameToLayer(name); known >= 0) return known;
    for (int i = 1; i < MAX_LAYERS; ++i) {
        if (_names[i].empty()) {
            _names[i] = std::string(name);
            return i;
        }
    }
    return -1;
}

bool PhysicsLayers::Collides(int a, int b) const {
    if (!Valid(a) || !Valid(b)) return false;
    return (_masks[a] & (1u << b)) != 0;
}

void PhysicsLayers::SetCollides(int a, int b, bool collides) {
    assert(Valid(a) && Valid(b));
    if (!Valid(a) || !Valid(b)) return;
    // The matrix stays symmetric so that the filter test gives the same answer from both sides.
    if (collides) {
        _masks[a] = static_cast<std::uint16_t>(_masks[a] | (1u << b));
        _masks[b] = static_cast<std::uint16_t>(_masks[b] | (1u << a));
    } else {
        _masks[a] = static_cast<std::uint16_t>(_masks[a] & ~(1u << b));
        _masks[b] = static_cast<std::uint16_t>(_masks[b] & ~(1u << a));
    }
}

std::uint16_t PhysicsLayers::CategoryBits(int layer) const {
    return Valid(layer) ? static_cast<std::uint16_t>(1u << layer) : 0;
}

std::uint16_t PhysicsLayers::MaskBits(int layer) const {
    return Valid(layer) ? _masks[layer] : 0;
}

std::uint16_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> names) const {
    std::uint16_t mask = 0;
    for (std::string_view name : names) {
        if (const int layer = NameToLayer(name); layer >= 0)
            mask = static_cast<std::uint16_t>(mask | (1u << layer));
    }
    return mask;
}

}  // namespace Platform
