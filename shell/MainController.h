// Creates the main menu; a second call finds it and does nothing.
#pragma once

namespace Modules::Main::Scripts {

class MainController final {
public:
    static void OnShow();
};

}  // namespace Modules::Main::Scripts
