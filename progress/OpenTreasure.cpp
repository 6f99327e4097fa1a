// The props are added the moment the chest opens and reach storage with the next archive save; the burst, the
// sound and the "X1" follow on timers, and the window closes itself after four seconds.
#include "progress/OpenTreasure.h"

#include <string>

#include "engine/ClipAnimation.h"
#include "engine/GameObject.h"
#include "engine/ParticleEmitter.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/Log.h"
#include "progress/Audio.h"
#include "progress/PropsManager.h"
#include "progress/RewardWindowHooks.h"

namespace Modules::OpenTreasure::Scripts {

void OpenTreasure::Awake() {
    RegisterInstance(*this);
}

void OpenTreasure::OnDestroy() {
    UnregisterInstance();
}

int OpenTreasure::CreatePropCount(int level) {
    (void)level;
    return 1;
}

void OpenTreasure::OnShow(int level) {
    Platform::Log::Write("OpenTreasure:" + std::to_string(level));
    ::Main::RewardWindowHooks::ForgetUndo();
    gameObject().SetActive(true);
    if (particle) particle->Play();
    if (animationTreasure) animationTreasure->Play();
    if (textPropCount) textPropCount->SetText("");
    const int count = CreatePropCount(level);
    // The player's at once; stored with the next archive save.
    ::Main::PropsManager::ObtainOrReturnRotatePropsCount(count);
    Platform::Scene* s = scene();
    if (!s) return;
    s->timers().After(
        SOUND_DELAY, [] { ::Main::Audio::PlayAudio(::Main::AUDIO_LIST::OPEN_TREASURE); }, this);
    s->timers().After(
        COUNT_DELAY,
        [this, count] {
            if (textPropCount) textPropCount->SetText("X" + std::to_string(count));
        },
        this);
    s->timers().After(
        HIDE_DELAY, [this] { gameObject().SetActive(false); }, this);
}

void OpenTreasure::OnClose() {
    ::Main::Audio::PlayAudio(::Main::AUDIO_LIST::COMMON_BUTTON);
    gameObject().SetActive(false);
}

}  // namespace Modules::OpenTreasure::Scripts
