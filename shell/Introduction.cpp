// Text is UTF-8, so the pattern for UTF-16 surrogates removes everything beyond U+FFFF; a changed name is
// sent first and the boards fetched once the backend has it, or they would still list the old one.
#include "shell/Introduction.h"

#include "engine/Ease.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Tweens.h"
#include "online/Rank.h"
#include "online/RankManager.h"
#include "online/RankScroll.h"
#include "online/ZolvoAppEnvironment.h"
#include "platform/localization/Localization.h"
#include "platform/unicode/UnicodeCategory.h"
#include "progress/Audio.h"
#include "shell/ToastController.h"
#include "shell/UserManager.h"

namespace Modules::Introduction::Scripts {

namespace {
using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppEnvironment;
namespace Unicode = Platform::Unicode;
}  // namespace

std::vector<Introduction::Pattern> Introduction::DefaultPatterns() {
    // Text here is UTF-8, so there are no surrogate halves to match: what they stand for in
    // UTF-16, every character beyond U+FFFF, is what the first pattern removes.
    return {
        {"\\p{Cs}",
         [](char32_t c) {
             return c > 0xFFFF || Unicode::GeneralCategory(c) == Unicode::Category::SURROGATE;
         }},
        {"\\p{Co}", [](char32_t c) { return Unicode::GeneralCategory(c) == Unicode::Category::PRIVATE_USE; }},
        {"\\p{Cn}", [](char32_t c) { return Unicode::GeneralCategory(c) == Unicode::Category::UNASSIGNED; }},
        {"[\\u2702-\\u27B0]", [](char32_t c) { return c >= 0x2702 && c <= 0x27B0; }},
    };
}

std::string Introduction::FilterEmoji(std::string_view str) const {
    std::string out;
    out.reserve(str.size());
    for (const char32_t c : Unicode::DecodeUtf8(str)) {
        bool removed = false;
        for (const Pattern& p : patten) {
            if (p.matches(c)) {
                removed = true;
                break;
            }
        }
        if (!removed) Unicode::AppendUtf8(out, c);
    }
    return out;
}

void Introduction::Awake() {
    RegisterInstance(*this);
    if (inputFieldUsername && inputFieldUsername->placeholder) {
        if (auto* text = inputFieldUsername->placeholder->GetComponent<Platform::Text>())
            text->SetText(::Main::Localization::T("introduction-username"));
    }
}

void Introduction::OnDestroy() {
    UnregisterInstance();
}

void Introduction::OnShow() {
    step = 1;
    if (panels) {
        // A slide still running from an earlier opening would carry the pages off page 1.
        scene()->KillTweens(*panels, false);
        panels->SetLocalPosition({0, PANELS_Y, 0});
    }
    if (inputFieldUsername) inputFieldUsername->SetText(ZolvoAppEnvironment::username);
    ShowPage();
    gameObject().SetActive(true);
}

void Introduction::Update() {
    if (!inputFieldUsername) return;
    const std::string& text = inputFieldUsername->text();
    std::string filtered = FilterEmoji(text);
    if (filtered != text) inputFieldUsername->SetText(filtered);
}

void Introduction::ClearInputFieldUsername() {
    if (inputFieldUsername) inputFieldUsername->SetText("");
}

void Introduction::OnStep() {
    ::Main::Audio::PlayAudio(::Main::AUDIO_LIST::COMMON_BUTTON);
    if (step == 1 && inputFieldUsername) {
        // Filtered here as well, so a name typed in the frame of the press is judged as shown.
        const std::string name = FilterEmoji(inputFieldUsername->text());
        if (name.empty()) {
            inputFieldUsername->SetText("");
            ::Main::ToastController::OnShow(::Main::Localization::T("username-not-null"));
            return;
        }
        if (name != ZolvoAppEnvironment::username) {
            using Modules::Rank::Scripts::Rank;
            using Modules::Rank::Scripts::RankScroll;
            // Boards fetched before the backend has the new name would list the old one: fetch
            // once it has answered, and build the list again from each board shown as it comes.
            ::Main::UserManager::UpdateUsername(name, [] {
                ::Main::RankManager::UpdateRank([](Modules::Rank::Scripts::RANK_TYPE type, bool ok) {
                    if (ok && Rank::instance && RankScroll::instance &&
                        RankScroll::instance->currentRankType == type)
                        Rank::instance->RefreshList();
                });
            });
            // The own row shows the new name at once.
            if (Rank::instance && RankScroll::instance)
                Rank::instance->Initialize(RankScroll::instance->currentRankType);
        }
    }
    if (step >= PAGES) {
        gameObject().SetActive(false);
        return;
    }
    ++step;
    if (panels) {
        Platform::Tweens::LocalMoveX(*panels, PAGE_WIDTH - step * PAGE_WIDTH, SLIDE_SECONDS)
            .SetEase(Platform::Ease::OUT_QUINT);
    }
    ShowPage();
}

void Introduction::ShowPage() {
    static const Platform::Color LIT = Platform::Color::FromRgb8(255, 201, 77);
    static const Platform::Color DIM = Platform::Color::FromRgb8(255, 244, 224, 110);
    for (std::size_t i = 0; i < pageDots.size(); ++i)
        pageDots[i]->SetColor(static_cast<int>(i) + 1 == step ? LIT : DIM);
    if (textNext)
        textNext->SetText(
            ::Main::Localization::T(step >= PAGES ? "introduction-start" : "introduction-next"));
}

}  // namespace Modules::Introduction::Scripts
