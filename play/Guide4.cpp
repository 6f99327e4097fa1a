// The start button's click is bound once in Awake and only closes the window; each showing scales the panel
// in, as the other pop-ups do.
#include "play/Guide4.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "progress/Audio.h"

void Guide4::Awake() {
    RegisterInstance(*this);
    if (btnStart)
        if (auto* button = btnStart->GetComponent<Platform::Button>())
            button->SetOnClick([this] { OnClose(); });
}

void Guide4::OnDestroy() {
    UnregisterInstance();
}

void Guide4::OnShow() {
    gameObject().SetActive(true);
    OnScaleShow(panel ? *panel : gameObject());
}

void Guide4::OnClose() {
    Main::Audio::PlayAudio(Main::AUDIO_LIST::COMMON_BUTTON);
    gameObject().SetActive(false);
}
