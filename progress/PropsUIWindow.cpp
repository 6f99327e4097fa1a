// The obtain button's face follows the state (free, video, greyed), with the pressed face shown only while
// the press lasts; the countdown text is redrawn every frame while the window shows a running hour.
#include "progress/PropsUIWindow.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/Tweens.h"
#include "platform/localization/Localization.h"
#include "progress/ArchiveManager.h"
#include "progress/ArchiveValue.h"
#include "progress/CountDown.h"
#include "progress/PropsHost.h"

namespace Main {

// Drives the props window from the archive's counts and the countdown flag. Awake wires the
// buttons; OnShow calls SetContent, which turns those values into one of three button states and
// redraws everything. Obtain leads to RefreshProps, at once when the prop is free or after a
// rewarded video otherwise, and RefreshProps records the prop, redraws and raises the callback.
// While the state is GetNow, Update watches the countdown and makes the next prop free when it
// ends. The press listeners share _obtainFace and _obtainstate with SetContent.
void PropsUIWindow::Awake() {
    RegisterInstance(*this);
    _obtainstate = {};
    if (Btn_Obtain) {
        Btn_Obtain->SetOnClick([this] { Obtain(); });
        // The pressed face shows while the press lasts; the state's own face comes back after.
        Btn_Obtain->onDown.AddListener([this] {
            // SetContent clears the pressed sprite in the Collected state, so there a press leaves
            // the face as it is.
            if (Btn_ObtainSprite && _obtainstate.pressedSprite)
                Btn_ObtainSprite->SetSprite(_obtainstate.pressedSprite);
        });
        Btn_Obtain->onUp.AddListener([this] {
            // Reads the face at release instead of remembering it from the press, so a state
            // change during the press ends on the new face.
            if (Btn_ObtainSprite) Btn_ObtainSprite->SetSprite(_obtainFace);
        });
    }
    if (Btn_Close) Btn_Close->SetOnClick([this] { Close(); });
    // A slow breath that draws the eye while a free prop waits.
    if (attentionEffect && scene())
        Platform::Tweens::Scale(*attentionEffect, 1.08f, 0.7f)
            .SetEase(Platform::Ease::IN_OUT_SINE)
            .SetLoops(-1, Platform::LoopType::YOYO);
}

void PropsUIWindow::OnDestroy() {
    UnregisterInstance();
}

// Content is set before activation so no outdated state appears. Only the panel gets the show
// animation; the veil is not scaled.
void PropsUIWindow::OnShow() {
    SetContent();
    gameObject().SetActive(true);
    if (main) OnScaleShow(*main);
}

// Hides the window without destroying it, so the controller can find it through Instance and show
// it again.
void PropsUIWindow::Close() {
    ArchiveManager::SaveArchive();
    gameObject().SetActive(false);
}

void PropsUIWindow::SetContent() {
    const bool same = CountDown::IsSameDay();
    _countDownTime = CountDown::CountDownTime();
    // Must come before the count is read, so that a new day starts with nothing taken.
    if (!same) ResetGetDayFreePropsCount();
    const std::int32_t taken = GetObtainDayFreePropsCount();
    const std::int32_t max = GetMaxFreePropsCount();
    if (defaultCountLabel) defaultCountLabel->SetActive(taken == 0);
    if (remainingCountLabel) remainingCountLabel->SetActive(taken > 0);
    if (taken > 0 && singleFreeCountImage && !SpriteFreeCount.empty()) {
        // With a maximum of 5 and 2 taken, picture 3 is shown; with 7 taken, -2 is clamped to 0.
        // The empty check above matters because an upper bound of -1 would be below the lower one,
        // which std::clamp does not allow.
        const auto index = static_cast<std::size_t>(
            std::clamp<std::int32_t>(max - taken, 0, static_cast<std::int32_t>(SpriteFreeCount.size()) - 1));
        singleFreeCountImage->SetSprite(SpriteFreeCount[index]);
        singleFreeCountImage->SetNativeSize();
    }
    const char* caption = "props-collected";
    if (taken < max) {
        const bool free = CountDown::GetCountDownStatus();
        _currentObtainBtnStatus = free ? ObtainBtnStatus::GetFree : ObtainBtnStatus::GetNow;
        _obtainFace = free ? getFreeSprite : getNowSprite;
        _obtainstate.pressedSprite = free ? getFreePressSprite : getNowPressSprite;
        if (Btn_Obtain) Btn_Obtain->interactable = true;
        if (attentionEffect) attentionEffect->SetActive(free);
        caption = free ? "props-get-free" : "props-get-now";
    } else {
        _currentObtainBtnStatus = ObtainBtnStatus::Collected;
        _obtainFace = collectedSprite;
        _obtainstate.pressedSprite = {};
        if (Btn_Obtain) Btn_Obtain->interactable = false;
        if (attentionEffect) attentionEffect->SetActive(false);
    }
    ApplyObtainState();
    if (Txt_Obtain) {
        Txt_Obtain->SetText(Localization::T(caption));
        // White reads on the green and honey faces; the greyed face needs the ink.
        Txt_Obtain->SetColor(_currentObtainBtnStatus == ObtainBtnStatus::Collected
                                 ? Platform::Color::FromRgb8(122, 84, 60)
                                 : Platform::Color::FromRgb8(255, 255, 255));
    }
    if (Txt_Tick) {
        Txt_Tick->gameObject().SetActive(_currentObtainBtnStatus == ObtainBtnStatus::GetNow);
        // The countdown time is an end point on the same scale as SecondOfDay: an end of 39600 at
        // second 36000 leaves 3600, shown as 01:00:00.
        Txt_Tick->SetText(TickText(_countDownTime - CountDown::SecondOfDay()));
    }
    if (Txt_PropsCount) Txt_PropsCount->SetText(std::to_string(GetRotatePropsCount()));
}

void PropsUIWindow::ApplyObtainState() {
    if (Btn_ObtainSprite) Btn_ObtainSprite->SetSprite(_obtainFace);
}

void PropsUIWindow::Update() {
    if (_currentObtainBtnStatus != ObtainBtnStatus::GetNow) return;
    const std::int32_t remaining = _countDownTime - CountDown::SecondOfDay();
    if (Txt_Tick) Txt_Tick->SetText(TickText(remaining));
    if (remaining > 0) return;
    // The flag has to be set before SetContent, which reads it to choose GetFree. Otherwise the
    // state would stay GetNow and this branch would run again every frame.
    CountDown::SetCountDownStatus(true);
    SetContent();
}

// 3725 seconds give 01:02:05. Negative input shows as 00:00:00, and hours wrap at 24, so 90000
// gives 01:00:00.
std::string PropsUIWindow::TickText(std::int32_t remaining) {
    const std::int32_t s = std::max<std::int32_t>(remaining, 0);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600 % 24, s / 60 % 60, s % 60);
    return text;
}

// Collected is not tested here; SetContent keeps the button non-interactable in that state. The
// event is logged on each call, whether or not a prop follows.
void PropsUIWindow::Obtain() {
    PropsHost::LogEvent("tarn_obtain_props_count", "");
    if (_currentObtainBtnStatus == ObtainBtnStatus::GetFree) {
        RefreshProps();
        return;
    }
    // The result may arrive after the window is gone, so the callback looks up Instance instead of
    // capturing this. A result other than 1 gives no prop.
    PropsHost::ShowRewardVideo("tarn_prop", [](int result) {
        if (result == 1 && Instance) Instance->RefreshProps();
    });
}

// The flag and counts change first because SetContent reads them: taking the fifth of 5 goes
// straight to Collected. The callback comes last, so it sees the new total, and it must not be
// empty, as calling an empty std::function throws.
void PropsUIWindow::RefreshProps() {
    CountDown::SetCountDownStatus(false);
    SetObtainDayFreePropsCount();
    SetContent();
    propsUIWindowCallback();
}

std::int32_t PropsUIWindow::GetRotatePropsCount() {
    return ArchiveValue::GetInt({"props", "init_count"});
}

void PropsUIWindow::SetRotatePropsCount() {
    ArchiveValue::SetInt({"props", "init_count"}, GetRotatePropsCount() + 1);
}

std::int32_t PropsUIWindow::GetMaxFreePropsCount() {
    return ArchiveValue::GetInt({"props", "max_day_free_props_count"});
}

std::int32_t PropsUIWindow::GetObtainDayFreePropsCount() {
    return ArchiveValue::GetInt({"props", "obtain_day_free_props_count"});
}

// Raises both counts by one: 3 owned and 1 taken become 4 and 2. Call it once per prop.
void PropsUIWindow::SetObtainDayFreePropsCount() {
    SetRotatePropsCount();
    ArchiveValue::SetInt({"props", "obtain_day_free_props_count"}, GetObtainDayFreePropsCount() + 1);
}

// Clears only the day's tally; the props already owned are kept.
void PropsUIWindow::ResetGetDayFreePropsCount() {
    ArchiveValue::SetInt({"props", "obtain_day_free_props_count"}, 0);
}

}  // namespace Main
