// A restart builds the next screen in the same frame as the old one goes, so the instance and the round's
// three objects are forgotten at once on hide; a kept round resumes on show in place of a new deal.
#include "shell/Game.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/InputRouter.h"
#include "engine/Scene.h"
#include "platform/ApplicationControl.h"
#include "platform/ui/BaseBehaviour.h"
#include "play/BoardManager.h"
#include "play/NewbGuideManager.h"
#include "play/RoundKeeper.h"
#include "play/TheBlockManager.h"
#include "progress/ArchiveManager.h"
#include "progress/ArchiveValue.h"
#include "progress/Audio.h"
#include "progress/GameProgress.h"
#include "progress/PropsManager.h"
#include "progress/RewardWindowHooks.h"
#include "shell/SettingController.h"
#include "shell/WindowHost.h"

namespace Modules::Game::Scripts {

using ::Main::ArchiveValue;

void Game::Awake() {
    _forceGuideStep = ArchiveValue::GetInt({"newbie", "force_guide_count"});
    if (auto* app = ::Main::WindowHost::application()) {
        app->SetTargetFrameRate(60);
        app->SetMultiTouchEnabled(false);
    }
    scene()->input().SetMultiTouch(false);
    Platform::SceneSingleton<Game>::RegisterInstance(*this);
    RoundScreen::Register(*this);
    // Routed through instance: a restart makes the next screen before the old one is gone.
    ::Main::BaseBehaviour::setOpenUIWindow = [](bool open) {
        if (instance) instance->SetOpenUIWindow(open);
    };
    ::Main::PropsManager::newbGuideFinished = [] { return !instance || instance->NewbGuideFinished(); };
    ::Main::RewardWindowHooks::onLevelUpClosed = [] {
        if (instance) instance->ShowSettingGuide();
    };
    ::Main::RewardWindowHooks::forgetUndo = [] {
        if (!TheBlockManager::Instance) return;
        TheBlockManager::Instance->Round().WithdrawUndo();
        if (instance) instance->ChangeRevokeButtonStatus(false);
    };
    root = gameObject().Find("Root");
    if (Platform::GameObject* revoke = root ? root->Find("Btn_Revoke") : nullptr) {
        Btn_Revoke = revoke->GetComponent<Platform::Button>();
        if (Btn_Revoke) Btn_Revoke->SetOnClick([this] { OnClickRevoke(); });
        revoke->SetActive(false);
    }
    if (btnSetting)
        if (auto* button = btnSetting->GetComponent<Platform::Button>())
            button->SetOnClick([this] { OnClickSetting(); });
}

void Game::OnDestroy() {
    // A restart builds the next screen in the same frame; only forget what is still ours.
    Platform::SceneSingleton<Game>::UnregisterInstance();
    RoundScreen::Unregister(*this);
}

void Game::OnShow() {
    gameObject().SetActive(true);
    // A round the app was killed in comes back where it was, instead of a new deal.
    std::optional<RoundKeeper::Round> kept;
    if (!TheBlockManager::Instance) {
        kept = RoundKeeper::TakeKept();
        StartRound();
    }
    if (TheBlockManager::Instance) TheBlockManager::Instance->Show();
    if (!BoardManager::instance) {
        if (Platform::GameObject* board = scene()->Instantiate("BoardManager", scene()->Find(MAIN_CAMERA))) {
            if (auto* manager = board->GetComponent<BoardManager>()) manager->Init();
        }
        if (TheBlockManager* manager = TheBlockManager::Instance) {
            if (kept)
                RoundKeeper::Resume(*manager, *kept);
            else
                manager->CreateBlocks(3);
        }
    }
    if (BoardManager::instance) BoardManager::instance->Show();
}

void Game::StartRound() {
    if (auto* progress = ::Main::GameProgress::instance) progress->Initialize();
    if (Platform::GameObject* top = root ? root->Find("Top") : nullptr) top->SetActive(NewbGuideFinished());
    // The guide's steps each have one move to make: no hint.
    if (Platform::GameObject* hint = root ? root->Find("Btn_Hint") : nullptr)
        hint->SetActive(NewbGuideFinished());
    scene()->Instantiate("TheBlockManager", scene()->Find(MAIN_CAMERA));
}

void Game::OnHide(bool isDestroy) {
    if (TheBlockManager::Instance) TheBlockManager::Instance->Hide(isDestroy);
    if (BoardManager::instance) BoardManager::instance->Hide(isDestroy);
    if (!isDestroy) {
        gameObject().SetActive(false);
        return;
    }
    // Objects go at the end of the frame, but a restart asks for a new round at once: forget
    // the three now so the next OnShow builds fresh ones instead of reviving the dying ones.
    if (TheBlockManager::Instance) PieceTray::Unregister(*TheBlockManager::Instance);
    TheBlockManager::Instance = nullptr;
    BoardManager::instance = nullptr;
    Platform::SceneSingleton<Game>::UnregisterInstance();
    RoundScreen::Unregister(*this);
    scene()->Destroy(gameObject());
    // The round is thrown away (or was booked at its end): a relaunch starts a new one.
    RoundKeeper::Forget();
    ::Main::ArchiveManager::SaveArchive();
}

bool Game::NewbGuideFinished() {
    const int count = ArchiveValue::GetInt({"newbie", "force_guide_count"});
    const int max = ArchiveValue::GetInt({"newbie", "max_force_guide_count"});
    // Pieces ask this on every drop; write the archive only when the flag actually turns on.
    if (count >= max && !ArchiveValue::GetBool({"newbie", "force_guide_finished"})) {
        ArchiveValue::SetBool({"newbie", "force_guide_finished"}, true);
        ::Main::ArchiveManager::SaveArchive();
    }
    return ArchiveValue::GetBool({"newbie", "force_guide_finished"});
}

void Game::OnClickSetting() {
    ::Main::Audio::PlayAudio(::Main::AUDIO_LIST::COMMON_BUTTON);
    Modules::Settings::Scripts::SettingController::OnShow(true);
    if (NewbGuideManager::Instance) NewbGuideManager::Instance->AnswerSettingGuide();
}

void Game::ShowSettingGuide() {
    if (NewbGuideManager::Instance && btnSetting)
        NewbGuideManager::Instance->ShowSettingGuide(btnSetting->position());
}

void Game::OnClickRevoke() {
    if (TheBlockManager::Instance) TheBlockManager::Instance->OnClickRevoke();
    if (Btn_Revoke) Btn_Revoke->gameObject().SetActive(false);
}

void Game::ChangeRevokeButtonStatus(bool status) {
    if (!NewbGuideFinished() || !Btn_Revoke) return;
    Btn_Revoke->gameObject().SetActive(status);
}

}  // namespace Modules::Game::Scripts
