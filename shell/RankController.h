// Opens the rank screen, creating it from its template on first use.
#pragma once

namespace Modules::Rank::Scripts {

class RankController final {
public:
    static void OnShow();
};

}  // namespace Modules::Rank::Scripts
