#include "play/BlockRotateIcon.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Tweens.h"

void BlockRotateIcon::Init() {
    _rotateIcon = gameObject().Find("Icon");
    if (!scene()) return;
    auto& seq = scene()->tweens().CreateSequence();
    seq.Append(Platform::Tweens::LocalRotate(gameObject(), -360.0f, 3.0f).SetEase(Platform::Ease::LINEAR));
    seq.SetLoops(-1).SetTarget(this).SetAutoKill(false);
    seq.Pause();
    _spin = Platform::TweenHandle(seq);
    BlockIconShowOrHide(false);
}

void BlockRotateIcon::BlockIconShowOrHide(bool show) {
    if (_rotateIcon) _rotateIcon->SetActive(show);
    if (show)
        _spin.Play();
    else
        _spin.Pause();
}

bool BlockRotateIcon::shown() const {
    return _rotateIcon && _rotateIcon->activeSelf();
}
