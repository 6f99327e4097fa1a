// The rotate button's face follows the round's mode in LateUpdate rather than the clicks, since the tray
// also changes the mode (refused while pieces slide in, ended with the last prop).
#include "progress/PropsManager.h"

#include <string>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "progress/ArchiveValue.h"
#include "progress/PropsHost.h"
#include "progress/PropsUIWindowController.h"

namespace Main {

std::int32_t PropsManager::GetRotatePropsCount() {
    return ArchiveValue::GetInt({"props", "init_count"});
}

void PropsManager::SetRotatePropsCount() {
    if (Instance && Instance->txtPropsCount)
        Instance->txtPropsCount->SetText(std::to_string(GetRotatePropsCount()));
}

void PropsManager::ConsumeRotatePropsCount() {
    const std::int32_t count = GetRotatePropsCount();
    ArchiveValue::SetInt({"props", "init_count"}, count > 0 ? count - 1 : 0);
    SetRotatePropsCount();
    PropsHost::LogEvent("tarn_consume_props_count", "");
}

void PropsManager::ObtainOrReturnRotatePropsCount(std::int32_t count) {
    ArchiveValue::SetInt({"props", "init_count"}, GetRotatePropsCount() + count);
    SetRotatePropsCount();
}

bool PropsManager::CheckPropsCount() {
    return GetRotatePropsCount() <= 0;
}

void PropsManager::Awake() {
    RegisterInstance(*this);
    btnRotate = gameObject().GetComponent<Platform::Button>();
    Platform::GameObject* props = gameObject().Find("Btn_Props");
    if (props) {
        btnProps = props->GetComponent<Platform::Button>();
        if (Platform::GameObject* add = props->Find("Btn_Add"))
            btnAdd = add->GetComponent<Platform::Button>();
        if (Platform::GameObject* text = props->Find("Txt_PropsCount"))
            txtPropsCount = text->GetComponent<Platform::Text>();
    }
    if (btnRotate) btnRotate->SetOnClick([this] { OnClickRotate(); });
    if (btnProps) btnProps->SetOnClick([this] { OnClickProps(); });
    if (btnAdd) btnAdd->SetOnClick([this] { OnClickProps(); });
    gameObject().SetActive(!newbGuideFinished || newbGuideFinished());
    SetRotatePropsCount();
}

void PropsManager::LateUpdate() {
    // The mode can change from the tray as well (refused while pieces slide in, ended with the
    // last prop), so the face follows the round rather than the clicks.
    auto* face = gameObject().GetComponent<Platform::Image>();
    const Platform::Sprite& want = RotateModeOn() ? rotateOnSprite : rotateOffSprite;
    if (face && want && !(face->sprite() == want)) face->SetSprite(want);
}

void PropsManager::OnDestroy() {
    UnregisterInstance();
}

void PropsManager::ShowPropsUIWindow() {
    PropsUIWindowController::OnShow([] { SetRotatePropsCount(); });
}

void PropsManager::OnClickRotate() {
    if (CheckPropsCount()) {
        ShowPropsUIWindow();
        return;
    }
    if (onClickRotate) onClickRotate(!RotateModeOn());
}

void PropsManager::OnClickProps() {
    ShowPropsUIWindow();
}

}  // namespace Main
