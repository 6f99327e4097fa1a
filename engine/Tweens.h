// Shortcut tweens for scene objects and their renderers, made on the object's scene and aimed
// at the object (transform tweens) or the component (colour and fill tweens), so
// Scene::KillTweens(object) and TweenManager::Kill(&object) stop them. The object must be in a
// scene. Durations in seconds of game time; rotations in degrees, not wrapped.
#pragma once

#include "engine/Color.h"
#include "engine/Tweener.h"
#include "engine/Vector3.h"

namespace Platform {

class CanvasGroup;
class GameObject;
class Graphic;
class Image;
class SpriteRenderer;

class Tweens final {
public:
    static Tweener<Vector3>& LocalMove(GameObject& o, const Vector3& to, float duration);
    static Tweener<float>& LocalMoveX(GameObject& o, float to, float duration);
    static Tweener<float>& LocalMoveY(GameObject& o, float to, float duration);
    /// World position.
    static Tweener<Vector3>& Move(GameObject& o, const Vector3& to, float duration);
    static Tweener<float>& MoveX(GameObject& o, float to, float duration);
    static Tweener<float>& MoveY(GameObject& o, float to, float duration);
    static Tweener<float>& LocalRotate(GameObject& o, float degrees, float duration);
    static Tweener<Vector3>& Scale(GameObject& o, const Vector3& to, float duration);
    static Tweener<Vector3>& Scale(GameObject& o, float to, float duration) {
        return Scale(o, Vector3(to, to, to), duration);
    }
    static Tweener<float>& Fade(SpriteRenderer& r, float alpha, float duration);
    static Tweener<float>& Fade(Graphic& g, float alpha, float duration);
    static Tweener<float>& Fade(CanvasGroup& g, float alpha, float duration);
    static Tweener<Color>& ToColor(SpriteRenderer& r, const Color& to, float duration);
    static Tweener<Color>& ToColor(Graphic& g, const Color& to, float duration);
    static Tweener<float>& FillAmount(Image& image, float to, float duration);
};

}  // namespace Platform
