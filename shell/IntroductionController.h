// Opens the introduction at its first page, creating it from its template on first use.
#pragma once

namespace Modules::Introduction::Scripts {

class IntroductionController final {
public:
    static void OnShow();
};

}  // namespace Modules::Introduction::Scripts
