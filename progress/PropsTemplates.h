// The templates of the rotate props: the props window "PropsUIWindow" and the game screen's
// rotate button with its prop counter, laid out in reference units. Their sprites come from the
// atlas cache when a template is built.
#pragma once

namespace Platform {
class GameObject;
class Scene;
}  // namespace Platform

namespace Main {

class PropsTemplates final {
public:
    /// Registers "PropsUIWindow" in the scene's template registry.
    static void Register(Platform::Scene& scene);
    /// The rotate button "Btn_Rotate" with its counter "Btn_Props" under parent, centred at
    /// (x, y) in reference units; it carries the screen's PropsManager.
    static Platform::GameObject& BuildRotateButton(Platform::Scene& scene, Platform::GameObject& parent,
                                                   float x, float y);
};

}  // namespace Main
