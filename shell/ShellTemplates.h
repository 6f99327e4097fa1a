// The window templates of the shell: the main menu "Main" and the game screen "Game". Their
// layouts are made here in reference units; their sprites come from the atlas cache when a
// template is built, so a template registered before the art exists still finds it.
#pragma once

namespace Platform {
class Scene;
}

namespace Main {

class ShellTemplates final {
public:
    /// Sorting order of the menu and of the game screen's backdrop on the "Default" layer: both
    /// lie under the board and the pieces, the game screen over the menu.
    static constexpr int MENU_ORDER = -200;
    static constexpr int GAME_ORDER = -100;

    /// Registers "Main" and "Game" in the scene's template registry.
    static void Register(Platform::Scene& scene);
};

}  // namespace Main
