// The templates of the settings window "Setting" and the debug panel "Test": cream panels over a
// veil on the window layer, laid out in reference units, with the same sliding switch for every
// on/off setting.
#pragma once

namespace Platform {
class Scene;
}

namespace Main {

class SettingTemplates final {
public:
    /// Registers "Setting" and "Test" in the scene's template registry.
    static void Register(Platform::Scene& scene);
};

}  // namespace Main
