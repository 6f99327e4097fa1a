// A hint shown again restarts its finger's slide instead of stacking a second loop; replaying the guide
// forgets the kept round, which would otherwise resume past the first step.
#include "play/NewbGuideManager.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Tweens.h"
#include "platform/localization/Localization.h"
#include "play/PieceTray.h"
#include "play/RoundScreen.h"
#include "progress/ArchiveManager.h"
#include "progress/ArchiveValue.h"

using Main::ArchiveValue;

// Reset comes first so that the overlay starts with nothing showing, whatever state the template
// left it in. The skip button is outside Reset's reach and is decided here: it shows only when a
// round screen exists and its forced steps aren't finished.
void NewbGuideManager::Awake() {
    RegisterInstance(*this);
    if (skipButton)
        if (auto* button = skipButton->GetComponent<Platform::Button>())
            button->SetOnClick([this] { Skip(); });
    Reset();
    RoundScreen* screen = RoundScreen::Current();
    if (skipButton) skipButton->SetActive(screen && !screen->NewbGuideFinished());
}

void NewbGuideManager::OnDestroy() {
    UnregisterInstance();
}

// Tests the object's own active flag and not its parents', and treats null as hidden, so callers
// can pass unset fields.
bool NewbGuideManager::Visible(const Platform::GameObject* finger) {
    return finger && finger->activeSelf();
}

void NewbGuideManager::ShowText(Platform::Text* text, bool show) {
    if (!text) return;
    // The text sits on a bubble of its own, which must not stand empty on the screen.
    Platform::GameObject* bubble = text->gameObject().parent();
    // A text placed directly under the overlay has the overlay itself as parent; switching that
    // off would hide the whole guide, so it is left alone.
    if (bubble && bubble != &gameObject()) bubble->SetActive(show);
}

// Needed because the forced steps and the settings hint share one bubble: each sets its own
// height, 655 or -430, before it slides, or it would appear where the other left it.
void NewbGuideManager::PlaceBubble(Platform::Text* text, float canvasY) {
    if (!text || !text->gameObject().parent()) return;
    Platform::GameObject& bubble = *text->gameObject().parent();
    const Platform::Vector3 at = bubble.localPosition();
    bubble.SetLocalPosition({at.x, canvasY, at.z});
}

// A null key means no hint: the text is emptied and its bubble hidden.
void NewbGuideManager::SetHint(Platform::Text* text, const char* key) {
    if (!text) return;
    text->SetText(key ? Main::Localization::T(key) : std::string());
    ShowText(text, key != nullptr);
}

void NewbGuideManager::SlideForceFinger(const Platform::Vector3& fromPosition,
                                        const Platform::Vector3& toPosition) {
    RoundScreen* screen = RoundScreen::Current();
    // Step 1 gives the key "newb-guide-step1"; without a round screen the text of step 0 is used.
    const std::string key = "newb-guide-step" + std::to_string(screen ? screen->forceGuideStep() : 0);
    SetHint(forceOrSettingText, key.c_str());
    PlaceBubble(forceOrSettingText, FORCE_TEXT_Y);
    if (guideForceFinger) Move(*guideForceFinger, fromPosition, toPosition, MOVE_SECONDS);
}

void NewbGuideManager::SlideSaveBoxFinger(const Platform::Vector3& fromPosition,
                                          const Platform::Vector3& toPosition) {
    SetHint(saveBoxText, "newb-guide-savebox");
    if (guideSaveBoxFinger) Move(*guideSaveBoxFinger, fromPosition, toPosition, MOVE_SECONDS);
}

void NewbGuideManager::SlideRotateFinger(const Platform::Vector3& fromPosition,
                                         const Platform::Vector3& toPosition) {
    SetHint(rotateText, "newb-guide-rotate");
    if (guideRotateFinger) Move(*guideRotateFinger, fromPosition, toPosition, MOVE_SECONDS);
}

void NewbGuideManager::SlideSettingFinger(const Platform::Vector3& fromPosition,
                                          const Platform::Vector3& toPosition) {
    SetHint(forceOrSettingText, "newb-guide-displaylevel");
    PlaceBubble(forceOrSettingText, HINT_TEXT_Y);
    if (guideSettingFinger) Move(*guideSettingFinger, fromPosition, toPosition, MOVE_SECONDS);
}

void NewbGuideManager::Move(Platform::GameObject& finger, const Platform::Vector3& fromPosition,
                            const Platform::Vector3& toPosition, float duration) {
    // One hint at a time: the optional hints share the band under the board, and two fingers
    // would point two ways at once.
    const std::pair<Platform::GameObject*, Platform::Text*> optional[] = {
        {guideSettingFinger, forceOrSettingText},
        {guideSaveBoxFinger, saveBoxText},
        {guideRotateFinger, rotateText},
        {guideNoFitFinger, noFitText}};
    // The forced finger isn't in the list, so showing it closes no optional hint.
    const bool isOptional = std::any_of(std::begin(optional), std::end(optional),
                                        [&finger](const auto& hint) { return hint.first == &finger; });
    if (isOptional)
        for (const auto& [other, text] : optional)
            if (other && other != &finger && Visible(other)) Close(*other, text);
    // Must follow the closing loop: the new finger isn't active yet there, so Close may have just
    // switched the mask off.
    if (mask) mask->SetActive(true);
    finger.SetActive(true);
    // A hint shown again restarts from its start instead of stacking a second loop.
    scene()->KillTweens(finger);
    finger.SetPosition(fromPosition);
    Platform::Tweens::Move(finger, toPosition, duration)
        .SetEase(Platform::Ease::LINEAR)
        .SetLoops(-1, Platform::LoopType::YOYO);
}

// The finger is hidden before the mask is worked out, since that test looks at the fingers still
// showing. Closing the rotate hint while the forced finger shows keeps the mask; closing the last
// such finger removes it. Without a text the mask is left as it was.
void NewbGuideManager::Close(Platform::GameObject& finger, Platform::Text* text) {
    scene()->KillTweens(finger);
    finger.SetActive(false);
    if (!text) return;
    SetHint(text, nullptr);
    if (!mask) return;
    // The no-fit finger is left out on purpose of this test, as its hint is shown over an undimmed
    // board.
    const bool dimmed =
        Visible(guideSettingFinger) || Visible(guideForceFinger) || Visible(guideSaveBoxFinger);
    mask->SetActive(dimmed || Visible(guideRotateFinger));
}

void NewbGuideManager::Reset() {
    for (Platform::GameObject* finger :
         {guideForceFinger, guideSettingFinger, guideSaveBoxFinger, guideRotateFinger, guideNoFitFinger}) {
        if (!finger) continue;
        // The slides loop forever, so they have to be killed; hiding the finger alone doesn't end
        // them here.
        scene()->KillTweens(*finger);
        finger->SetActive(false);
    }
    if (mask) mask->SetActive(false);
    for (Platform::Text* text : {forceOrSettingText, rotateText, saveBoxText, noFitText})
        SetHint(text, nullptr);
}

void NewbGuideManager::Skip() {
    if (tray) tray->NextNewbGuideStep(0.0f);
}

bool NewbGuideManager::NoFitGuideAnswered() {
    return ArchiveValue::GetBool({"newbie", NO_FIT_GUIDE});
}

// Gives way to any other hint that shows. Its own finger isn't in that check, so a second call
// restarts the slide. The finger taps upwards, from 0.1 below the piece, and the mask is set after
// Move because Move always switches it on.
void NewbGuideManager::ShowNoFitGuide(const Platform::Vector3& piece) {
    if (!guideNoFitFinger || NoFitGuideAnswered()) return;
    for (const Platform::GameObject* other :
         {guideForceFinger, guideSettingFinger, guideSaveBoxFinger, guideRotateFinger})
        if (Visible(other)) return;
    SetHint(noFitText, "newb-guide-nofit");
    Move(*guideNoFitFinger, piece - Platform::Vector3(0.0f, TAP_RISE, 0.0f), piece, MOVE_SECONDS);
    // Nothing to do here but read: the board stays as bright as the piece it is told apart from.
    if (mask) mask->SetActive(Visible(guideSettingFinger) || Visible(guideForceFinger));
}

void NewbGuideManager::AnswerNoFitGuide() {
    // Only a hint on screen can be answered; a pick-up made before it was ever shown must not use
    // it up.
    if (!Visible(guideNoFitFinger)) return;
    ArchiveValue::SetBool({"newbie", NO_FIT_GUIDE}, true);
    Main::ArchiveManager::SaveArchive();
    CloseNoFitGuide();
}

// Writes nothing to the archive, so a hint closed this way can come back later.
void NewbGuideManager::CloseNoFitGuide() {
    if (guideNoFitFinger && Visible(guideNoFitFinger)) Close(*guideNoFitFinger, noFitText);
}

void NewbGuideManager::CloseRotateGuide() {
    if (guideRotateFinger) Close(*guideRotateFinger, rotateText);
}

void NewbGuideManager::ShowSettingGuide(const Platform::Vector3& settingButton) {
    if (ArchiveValue::GetBool({"newbie", "guide_displaylevel"})) return;
    // For a button at y 5.0 the finger runs from 5.1 to 5.0, and its tip, drawn 0.45 lower, from
    // 4.65 to 4.55.
    SlideSettingFinger(settingButton + Platform::Vector3(0.0f, TAP_RISE, 0.0f), settingButton);
}

bool NewbGuideManager::AnswerSettingGuide() {
    // The forced finger shares its text with the settings hint, so closing the hint now would
    // empty the forced step's line.
    if (Visible(guideForceFinger) || ArchiveValue::GetBool({"newbie", "guide_displaylevel"})) return false;
    // Recorded even when the settings finger isn't showing: a player who has already found the
    // button doesn't need the hint.
    ArchiveValue::SetBool({"newbie", "guide_displaylevel"}, true);
    Main::ArchiveManager::SaveArchive();
    if (guideSettingFinger) Close(*guideSettingFinger, forceOrSettingText);
    return true;
}

// The limit is written along with the count because reaching it also counts as finished: 0 of 3
// starts the steps anew. The archive is saved before the screen is rebuilt, so the new round reads
// the reset values; with no windows they simply wait for the next round. The no-fit hint's answer
// is kept.
void NewbGuideManager::ReplayGuide() {
    ArchiveValue::SetBool({"newbie", "force_guide_finished"}, false);
    ArchiveValue::SetInt({"newbie", "max_force_guide_count"}, 3);
    ArchiveValue::SetInt({"newbie", "force_guide_count"}, 0);
    ArchiveValue::SetBool({"newbie", "guide_displaylevel"}, false);
    Main::ArchiveManager::SaveArchive();
    RoundWindows* windows = RoundWindows::Current();
    if (!windows) return;
    // A round kept from before would resume as it was and never reach the first step.
    windows->HideGame(true);
    windows->ShowGame();
}
