// The switches write the archive every frame while the window is open, but it is saved only on close, so a
// switch flicked back and forth writes nothing until then.
#include "shell/Setting.h"

#include "engine/GameObject.h"
#include "online/CtrManager.h"
#include "online/RankManager.h"
#include "platform/Accessibility.h"
#include "platform/PreferenceStore.h"
#include "platform/localization/Localization.h"
#include "play/NewbGuideManager.h"
#include "play/RoundKeeper.h"
#include "play/TheBlockManager.h"
#include "progress/AccessSettings.h"
#include "progress/Achievement.h"
#include "progress/ArchiveManager.h"
#include "progress/ArchiveValue.h"
#include "progress/Audio.h"
#include "shell/Confirm.h"
#include "shell/RankController.h"
#include "shell/SettingToggle.h"

namespace Modules::Settings::Scripts {

using ::Main::ArchiveValue;
using ::Main::Audio;
using ::Main::AUDIO_LIST;

// Fills the toggles from the archive and the access options once, at creation, then carries their
// positions back every frame while the window is open. From then on the toggles are the working
// state and the archive follows them, so they must be filled before the first Update, which would
// otherwise write their defaults over the stored values. Home and restart are actions handed in
// from outside; restart, and the guide replay when a round would be lost, first pass through the
// confirmation dialog. OnClose does the saving, so each of these paths ends or begins with it.
void Setting::Awake() {
    RegisterInstance(*this);
    toggleMusic->OnSwitch(ArchiveValue::GetBool({"setting", "music"}));
    toggleSound->OnSwitch(ArchiveValue::GetBool({"setting", "sound"}));
    toggleVibration->OnSwitch(ArchiveValue::GetBool({"setting", "vibration"}));
    const Platform::AccessOptions options = ::Main::AccessSettings::Read();
    if (toggleReduceMotion) toggleReduceMotion->OnSwitch(options.reduceMotion);
    if (toggleColourBlind) toggleColourBlind->OnSwitch(options.colourBlind);
    if (toggleLargeTray) toggleLargeTray->OnSwitch(options.largeTray);
    if (access) access->SetActive(false);
    gameObject().SetActive(false);
}

void Setting::OnDestroy() {
    UnregisterInstance();
}

// Does not reload the toggles: they keep the positions they had when the window was last hidden.
// It picks the buttons that suit the caller and returns to the first page.
void Setting::OnShow(bool inGame) {
    if (inGame) ::Main::RankManager::UpdateRank();
    if (gameButtons) gameButtons->SetActive(inGame);
    // Where nothing can vibrate (a page on its own in a browser without vibration) the switch would do
    // nothing.
    if (Platform::GameObject* row = toggleVibration ? toggleVibration->gameObject().parent() : nullptr)
        row->SetActive(!Platform::Accessibility::CannotVibrate());
    if (itemTeaching) itemTeaching->SetActive(!inGame);
    if (access) access->SetActive(false);
    if (main) main->SetActive(true);
    gameObject().SetActive(true);
    if (main) OnScaleShow(*main);
}

// An empty function becomes one that does nothing, because calling an empty std::function throws
// and CallBackOnHome calls it unchecked.
void Setting::SetCallBackOnHome(GameEndCallBack callback) {
    _onHomeCallBack = callback ? std::move(callback) : [] {};
}

void Setting::SetCallBackOnRestart(GameEndCallBack callback) {
    _onRestartCallBack = callback ? std::move(callback) : [] {};
}

void Setting::Update() {
    const bool music = toggleMusic->isOn();
    const bool sound = toggleSound->isOn();
    // Compared before the writes below, since afterwards archive and toggles always agree. With
    // music stored as true and the switch now off, this is true for one frame, so the audio
    // reloads once per flick. Vibration is left out, as it needs no audio reload.
    const bool changed = ArchiveValue::GetBool({"setting", "music"}) != music ||
                         ArchiveValue::GetBool({"setting", "sound"}) != sound;
    ArchiveValue::SetBool({"setting", "music"}, music);
    ArchiveValue::SetBool({"setting", "sound"}, sound);
    ArchiveValue::SetBool({"setting", "vibration"}, toggleVibration->isOn());
    // Saved only on close: a player flicking a switch back and forth writes nothing until then.
    if (changed) Audio::LoadSetting();
    if (toggleReduceMotion && toggleColourBlind) {
        // Reads the current options and replaces only the fields that have a switch, so without a
        // large-tray toggle the stored largeTray value survives the write.
        Platform::AccessOptions options = ::Main::AccessSettings::Read();
        options.reduceMotion = toggleReduceMotion->isOn();
        options.colourBlind = toggleColourBlind->isOn();
        if (toggleLargeTray) options.largeTray = toggleLargeTray->isOn();
        ::Main::AccessSettings::Write(options);
        ::Main::AccessSettings::Apply();
    }
}

void Setting::OnShowAccess(bool show) {
    Audio::PlayAudio(AUDIO_LIST::COMMON_BUTTON);
    if (!access || !main) return;
    main->SetActive(!show);
    access->SetActive(show);
    OnScaleShow(show ? *access : *main);
}

void Setting::OnClose() {
    Audio::PlayAudio(AUDIO_LIST::COMMON_BUTTON);
    ::Main::ArchiveManager::SaveArchive();
    gameObject().SetActive(false);
}

void Setting::OnShowRank() {
    Audio::PlayAudio(AUDIO_LIST::COMMON_BUTTON);
    Modules::Rank::Scripts::RankController::OnShow();
}

void Setting::OnShowAchievement() {
    Audio::PlayAudio(AUDIO_LIST::COMMON_BUTTON);
    Modules::Achievement::Scripts::AchievementController::OnShow();
}

void Setting::CallBackOnHome() {
    ::Main::CtrManager::ShowInterstitialAd("tarn_setting_home");
    // Copied: the callback may replace itself.
    const GameEndCallBack home = _onHomeCallBack;
    // Runs before OnClose, so whatever the action changes in the archive is part of the save.
    home();
    OnClose();
}

void Setting::CallBackOnRestart() {
    Modules::Confirm::Scripts::ConfirmController::OnShow(::Main::Localization::T("confirm-restart"));
    if (auto* confirm = Modules::Confirm::Scripts::Confirm::instance)
        confirm->SetConfirmCallback([] {
            // Looked up again on confirmation instead of capturing this: the window may have been
            // destroyed while the dialog was open.
            if (instance) instance->RestartConfirmed();
        });
}

void Setting::RestartConfirmed() {
    ::Main::CtrManager::ShowInterstitialAd("tarn_setting_restart");
    const GameEndCallBack restart = _onRestartCallBack;
    restart();
    OnClose();
}

void Setting::OnTeaching() {
    // A round kept behind the menu, or kept in the store from an earlier run, is lost with the
    // replay, as with a restart: ask first.
    const Platform::PreferenceStore* store = ::Main::ArchiveManager::CurrentStore();
    // Either source counts: a live round behind the menu, or a stored one under RoundKeeper::KEY.
    // Only with neither does the replay start unasked.
    const bool kept = TheBlockManager::Instance || (store && store->HasKey(RoundKeeper::KEY));
    if (!kept) {
        TeachingConfirmed();
        return;
    }
    Modules::Confirm::Scripts::ConfirmController::OnShow(::Main::Localization::T("confirm-replay-guide"));
    if (auto* confirm = Modules::Confirm::Scripts::Confirm::instance)
        confirm->SetConfirmCallback([] {
            if (instance) instance->TeachingConfirmed();
        });
}

void Setting::TeachingConfirmed() {
    // Closes first, so the settings are saved and the window is hidden before the guide starts.
    OnClose();
    NewbGuideManager::ReplayGuide();
}

}  // namespace Modules::Settings::Scripts
