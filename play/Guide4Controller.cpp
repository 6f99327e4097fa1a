// Made from its template on first use and hidden at once; without a scene it is never made and nothing opens.
#include "play/Guide4Controller.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "play/Guide4.h"

void Guide4Controller::OnShow() {
    if (!Guide4::instance && _scene) {
        Platform::GameObject* window = _scene->Instantiate("Guide4");
        if (!window) return;
        window->SetActive(false);
    }
    if (Guide4::instance) Guide4::instance->OnShow();
}
