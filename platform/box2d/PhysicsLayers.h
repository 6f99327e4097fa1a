// Named physics layers and which pairs of them touch. A layer is a small index (0..15) so that
// it maps onto a contact filter bit; layer 0 is "Default" and always exists. Scripts compare
// a collider's layer against NameToLayer("BlockBoom") and the like.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

class PhysicsLayers final {
public:
    static constexpr int MAX_LAYERS = 16;
    static constexpr std::uint16_t ALL = 0xFFFF;

    PhysicsLayers();

    /// Index of a named layer, or -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    /// Name of a layer; "" for an unused or out-of-range index.
    std::string LayerToName(int layer) const;
    /// Returns the layer's index, adding it in the first free slot when new; -1 when all are used.
    int Add(std::string_view name);

    /// Whether shapes on layers a and b make contacts (triggers included). All pairs do by default.
    bool Collides(int a, int b) const;
    void SetCollides(int a, int b, bool collides);

    /// Contact filter bits of shapes on a layer: the layer's own bit, and the bits it touches.
    std::uint16_t CategoryBits(int layer) const;
    std::uint16_t MaskBits(int layer) const;

    /// Mask of the named layers, for point queries; unknown names add nothing.
    std::uint16_t GetMask(std::initializer_list<std::string_view> names) const;

private:
    std::array<std::string, MAX_LAYERS> _names;
    std::array<std::uint16_t, MAX_LAYERS> _masks;
};

}  // namespace Platform
