// The level is clamped to 1..50 before it names a tier and a numeral, so a stray value still shows a real
// cup; on close the guide's settings hint follows for a player who has not answered it yet.
#include "progress/LevelUp.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ParticleEmitter.h"
#include "engine/Text.h"
#include "platform/localization/Localization.h"
#include "progress/ArchiveValue.h"
#include "progress/Audio.h"
#include "progress/RewardWindowHooks.h"

namespace Modules::LevelUp::Scripts {

namespace {

// A level outside 1..50 would name no tier and no numeral.
int Clamped(int level) {
    return std::clamp(level, 1, 50);
}

}  // namespace

void LevelUp::Awake() {
    RegisterInstance(*this);
}

void LevelUp::OnDestroy() {
    UnregisterInstance();
}

int LevelUp::Tier(int level) {
    return (Clamped(level) + 4) / 5;
}

int LevelUp::Step(int level) {
    return (Clamped(level) - 1) % 5 + 1;
}

void LevelUp::OnShow(int level) {
    level = Clamped(level);
    ::Main::RewardWindowHooks::ForgetUndo();
    gameObject().SetActive(true);
    ::Main::Audio::PlayAudio(::Main::AUDIO_LIST::LEVEL_UP);
    const int tier = Tier(level);
    for (std::size_t i = 0; i < listParticles.size(); ++i) {
        if (!listParticles[i]) continue;
        const bool mine = static_cast<int>(i) == tier - 1;
        listParticles[i]->SetActive(mine);
        if (!mine) continue;
        for (auto* p : listParticles[i]->GetComponentsInChildren<Platform::ParticleEmitter>(true)) p->Play();
    }
    trophy.Set(level, true, true);
    if (main) OnScaleShow(*main);
    if (textLevel) textLevel->SetText(::Main::Localization::T("level-" + std::to_string(tier)));
    if (imageRoman && spriteAtlasRoman) {
        imageRoman->SetSprite(Platform::Sprite::Of(spriteAtlasRoman, std::to_string(Step(level))));
        imageRoman->SetNativeSize();
    }
}

void LevelUp::OnClose() {
    ::Main::Audio::PlayAudio(::Main::AUDIO_LIST::COMMON_BUTTON);
    gameObject().SetActive(false);
    // The settings hint, for a player who has not answered it yet.
    if (!::Main::ArchiveValue::GetBool({"newbie", "guide_displaylevel"}))
        ::Main::RewardWindowHooks::RaiseLevelUpClosed();
}

}  // namespace Modules::LevelUp::Scripts
