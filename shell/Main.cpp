// The region's logo is chosen once, in Awake, so a later change of region does not switch it; the flag set
// when a round opens reaches storage with the next archive save rather than a save of its own.
#include "shell/Main.h"

#include "engine/GameObject.h"
#include "engine/InputRouter.h"
#include "engine/Scene.h"
#include "online/CtrManager.h"
#include "online/ZolvoAppEnvironment.h"
#include "online/ZolvoAppInteraction.h"
#include "platform/ApplicationControl.h"
#include "platform/Log.h"
#include "progress/Achievement.h"
#include "progress/ArchiveManager.h"
#include "progress/ArchiveValue.h"
#include "progress/Audio.h"
#include "shell/GameController.h"
#include "shell/RankController.h"
#include "shell/SettingController.h"
#include "shell/TestController.h"
#include "shell/WindowHost.h"

namespace Modules::Main::Scripts {

using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppEnvironment;
using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppInteraction;

void Main::Awake() {
    Platform::Log::Write("Main Active");
    RegisterInstance(*this);
    ZolvoAppInteraction::GameLogEvent("tarn_main_page", "");
    // Chosen once: a later change of region does not switch the logo.
    const bool oversea = ZolvoAppEnvironment::isOversea;
    if (logoEn) logoEn->SetActive(oversea);
    if (logoCn) logoCn->SetActive(!oversea);
}

void Main::OnDestroy() {
    UnregisterInstance();
}

void Main::Start() {
    ::Main::Audio::LoadSetting();
    ::Main::Audio::PlayAudio(::Main::AUDIO_LIST::BGM, true);
}

void Main::Update() {
    if (scene()->input().backKeyDown()) SaveAndQuit();
}

void Main::SaveAndQuit() {
    ::Main::ArchiveManager::SaveArchive();
    if (auto* app = ::Main::WindowHost::application()) app->Quit();
}

void Main::OnShowGame() {
    ::Main::Audio::PlayAudio(::Main::AUDIO_LIST::COMMON_BUTTON);
    Modules::Game::Scripts::GameController::OnShow();
    // Not saved here: the flag reaches storage with the next save of the archive.
    if (::Main::ArchiveValue::GetBool({"first_play_game"})) {
        ::Main::ArchiveValue::SetBool({"first_play_game"}, false);
        return;
    }
    ::Main::CtrManager::ShowInterstitialAd("tarn_play_game");
}

void Main::OnShowRank() {
    ::Main::Audio::PlayAudio(::Main::AUDIO_LIST::COMMON_BUTTON);
    Modules::Rank::Scripts::RankController::OnShow();
}

void Main::OnShowSetting() {
    ::Main::Audio::PlayAudio(::Main::AUDIO_LIST::COMMON_BUTTON);
    Modules::Settings::Scripts::SettingController::OnShow(false);
}

void Main::OnShowAchievement() {
    ::Main::Audio::PlayAudio(::Main::AUDIO_LIST::COMMON_BUTTON);
    Modules::Achievement::Scripts::AchievementController::OnShow();
}
void Main::OnShowTest() {
    TestController::OnShow(false);
}

}  // namespace Modules::Main::Scripts
