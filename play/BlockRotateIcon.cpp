// Placed again in LateUpdate every frame while shown, after the piece has turned, lifted or scaled; the
// offset runs from the corner cell's centre so the badge sits a fixed inset inside that cell.
#include "play/BlockRotateIcon.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Tweens.h"
#include "play/PlayLayout.h"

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
    if (show) {
        Place();
        _spin.Play();
    } else {
        _spin.Pause();
    }
}

bool BlockRotateIcon::shown() const {
    return _rotateIcon && _rotateIcon->activeSelf();
}

void BlockRotateIcon::LateUpdate() {
    // The piece turns, is lifted and scaled: the corner moves with it.
    if (shown()) Place();
}

void BlockRotateIcon::Place() {
    const Platform::GameObject* piece = gameObject().parent();
    if (!piece) return;
    bool any = false;
    float right = 0, top = 0;
    for (std::size_t i = 0; i < piece->childCount(); ++i) {
        const Platform::GameObject& cell = piece->GetChild(i);
        if (!cell.CompareTag("Block") || cell.isDestroyed()) continue;
        const Platform::Vector3 at = cell.position();
        right = any ? std::max(right, at.x) : at.x;
        top = any ? std::max(top, at.y) : at.y;
        any = true;
    }
    if (!any) return;
    const float cell = PlayLayout::BOARD_PITCH * std::abs(piece->lossyScale().x);
    // From the corner cell's centre to the badge's: the badge's inner edges lie INSET_CELLS
    // inside the cell's outer ones.
    const float reach = cell * (0.5f - INSET_CELLS + SIZE_CELLS / 2);
    gameObject().SetPosition({right + reach, top + reach, piece->position().z});
}
