// Opens the debug panel.
#pragma once

namespace Modules::Main::Scripts {

class TestController final {
public:
    /// Creates "Test" on first use (hidden) and shows it; inGame makes no difference.
    static void OnShow(bool inGame);
};

}  // namespace Modules::Main::Scripts
