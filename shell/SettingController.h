// Opens the settings window, the only way other parts reach it.
#pragma once

namespace Modules::Settings::Scripts {

class SettingController final {
public:
    /// Creates "Setting" on first use (hidden), shows it for a round (inGame) or for the menu,
    /// and points its home and restart at the game screen (through RoundWindows::Current()).
    static void OnShow(bool inGame);
};

}  // namespace Modules::Settings::Scripts
