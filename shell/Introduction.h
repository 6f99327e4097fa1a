// The introduction: three pages sliding across, the first with the player's name entry. Typed
// characters that the rankings cannot show (outside the Basic Multilingual Plane, private use,
// unassigned, the dingbats U+2702..U+27B0) are taken out of the field as soon as they appear;
// an empty name is refused with a toast, a changed one is stored and sent, and the leaderboards
// are fetched again.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SceneSingleton.h"
#include "platform/ui/BaseBehaviour.h"

namespace Platform {
class GameObject;
class Image;
class InputField;
class Text;
}  // namespace Platform

namespace Modules::Introduction::Scripts {

class Introduction final : public ::Main::BaseBehaviour, public Platform::SceneSingleton<Introduction> {
public:
    static constexpr const char* TEMPLATE = "Introduction";
    /// The width of one page, in reference units.
    static constexpr float PAGE_WIDTH = 1080.0f;
    /// The pages and the next button stand above the rank screen's own row, which stays in sight.
    static constexpr float PANELS_Y = 160.0f;
    static constexpr float SLIDE_SECONDS = 0.35f;
    static constexpr int PAGES = 3;

    /// One removal pattern: its regular-expression form and the characters it matches.
    struct Pattern {
        std::string pattern;
        std::function<bool(char32_t)> matches;
    };

    Platform::GameObject* main = nullptr;
    Platform::GameObject* panels = nullptr;
    Platform::InputField* inputFieldUsername = nullptr;
    /// The next button's label: "next" until the last page.
    Platform::Text* textNext = nullptr;
    /// One dot per page under the pages; the current page's is lit.
    std::vector<Platform::Image*> pageDots;
    int step = 1;
    /// Applied in this order.
    std::vector<Pattern> patten = DefaultPatterns();

    void OnShow();
    void OnStep();
    void ClearInputFieldUsername();
    /// str without the characters any pattern matches; broken UTF-8 is dropped too.
    std::string FilterEmoji(std::string_view str) const;

    static std::vector<Pattern> DefaultPatterns();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowPage();
};

}  // namespace Modules::Introduction::Scripts
