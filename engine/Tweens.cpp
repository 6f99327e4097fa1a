// Getter/setter pairs for the shortcut tweens. The lambdas hold raw pointers: the scene kills
// an object's tweens before it frees the object.
#include "engine/Tweens.h"

#include <cassert>

#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"

namespace Platform {

namespace {

// Animates one property of a scene object or component by pairing a lambda that reads the current
// value with one that writes it. Each shortcut turns its reference into a pointer and passes it
// with both lambdas to Make, which creates the tween on the manager of the object's scene and tags
// it with that pointer. Component shortcuts find the scene through gameObject(). The object must
// already be in a scene, because the scene pointer is dereferenced here.
TweenManager& ManagerOf(const GameObject& o) {
    assert(o.scene() && "tweened objects must be in a scene");
    return o.scene()->tweens();
}

template <typename T, typename Get, typename Set>
Tweener<T>& Make(const GameObject& o, const void* target, Get get, Set set, const T& to, float duration) {
    auto& t = ManagerOf(o).To<T>(get, set, to, duration);
    // The tag is a bare address, so a tween made for a component is found by that component's
    // pointer, not by its object's.
    t.SetTarget(target);
    return t;
}

}  // namespace

// Drives all three components: a target built as Vector3(4, 6) has z 0, so an object at z 5 also
// moves to z 0. LocalMoveX and LocalMoveY leave z alone.
Tweener<Vector3>& Tweens::LocalMove(GameObject& o, const Vector3& to, float duration) {
    GameObject* p = &o;
    return Make<Vector3>(
        o, p, [p] { return p->localPosition(); }, [p](const Vector3& v) { p->SetLocalPosition(v); }, to,
        duration);
}

Tweener<float>& Tweens::LocalMoveX(GameObject& o, float to, float duration) {
    GameObject* p = &o;
    return Make<float>(
        o, p, [p] { return p->localPosition().x; },
        [p](const float& v) {
            // The position is read again on each write, not captured at the start, so an X and a Y
            // tween can run together without undoing each other.
            Vector3 l = p->localPosition();
            l.x = v;
            p->SetLocalPosition(l);
        },
        to, duration);
}

Tweener<float>& Tweens::LocalMoveY(GameObject& o, float to, float duration) {
    GameObject* p = &o;
    return Make<float>(
        o, p, [p] { return p->localPosition().y; },
        [p](const float& v) {
            Vector3 l = p->localPosition();
            l.y = v;
            p->SetLocalPosition(l);
        },
        to, duration);
}

Tweener<Vector3>& Tweens::Move(GameObject& o, const Vector3& to, float duration) {
    GameObject* p = &o;
    return Make<Vector3>(
        o, p, [p] { return p->position(); }, [p](const Vector3& v) { p->SetPosition(v); }, to, duration);
}

Tweener<float>& Tweens::MoveX(GameObject& o, float to, float duration) {
    GameObject* p = &o;
    return Make<float>(
        o, p, [p] { return p->position().x; },
        [p](const float& v) {
            // Same read and write back in world space: the current world y and z are kept,
            // including changes made since the last step.
            Vector3 w = p->position();
            w.x = v;
            p->SetPosition(w);
        },
        to, duration);
}

Tweener<float>& Tweens::MoveY(GameObject& o, float to, float duration) {
    GameObject* p = &o;
    return Make<float>(
        o, p, [p] { return p->position().y; },
        [p](const float& v) {
            Vector3 w = p->position();
            w.y = v;
            p->SetPosition(w);
        },
        to, duration);
}

// The value runs straight between the two numbers: from 350 to 10 it turns back through 340
// degrees instead of 20 forward.
Tweener<float>& Tweens::LocalRotate(GameObject& o, float degrees, float duration) {
    GameObject* p = &o;
    return Make<float>(
        o, p, [p] { return p->localRotation(); }, [p](const float& v) { p->SetLocalRotation(v); }, degrees,
        duration);
}

Tweener<Vector3>& Tweens::Scale(GameObject& o, const Vector3& to, float duration) {
    GameObject* p = &o;
    return Make<Vector3>(
        o, p, [p] { return p->localScale(); }, [p](const Vector3& v) { p->SetLocalScale(v); }, to, duration);
}

Tweener<float>& Tweens::Fade(SpriteRenderer& r, float alpha, float duration) {
    SpriteRenderer* p = &r;
    return Make<float>(
        r.gameObject(), p, [p] { return p->color().a; }, [p](const float& v) { p->SetAlpha(v); }, alpha,
        duration);
}

Tweener<float>& Tweens::Fade(Graphic& g, float alpha, float duration) {
    Graphic* p = &g;
    return Make<float>(
        g.gameObject(), p, [p] { return p->color().a; }, [p](const float& v) { p->SetAlpha(v); }, alpha,
        duration);
}

Tweener<float>& Tweens::Fade(CanvasGroup& g, float alpha, float duration) {
    CanvasGroup* p = &g;
    // The group's alpha is a plain field, so it is written directly, without a setter call.
    return Make<float>(
        g.gameObject(), p, [p] { return p->alpha; }, [p](const float& v) { p->alpha = v; }, alpha, duration);
}

// Writes the whole colour, alpha included, so a Fade running on the same renderer would compete
// with it for alpha.
Tweener<Color>& Tweens::ToColor(SpriteRenderer& r, const Color& to, float duration) {
    SpriteRenderer* p = &r;
    return Make<Color>(
        r.gameObject(), p, [p] { return p->color(); }, [p](const Color& v) { p->SetColor(v); }, to, duration);
}

Tweener<Color>& Tweens::ToColor(Graphic& g, const Color& to, float duration) {
    Graphic* p = &g;
    return Make<Color>(
        g.gameObject(), p, [p] { return p->color(); }, [p](const Color& v) { p->SetColor(v); }, to, duration);
}

Tweener<float>& Tweens::FillAmount(Image& image, float to, float duration) {
    Image* p = &image;
    return Make<float>(
        image.gameObject(), p, [p] { return p->fillAmount(); }, [p](const float& v) { p->SetFillAmount(v); },
        to, duration);
}

}  // namespace Platform
