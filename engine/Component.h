// Base of everything attached to a GameObject: scripts of the game and the engine's own render,
// UI and effect components. The scene calls the hooks in this order:
//   Awake        once, when the object is first active in the scene (at creation from a template
//                when the template is active; else at the first activation)
//   OnEnable     each time object and component become active and enabled (right after Awake)
//   Start        once, before the component's first Update, at the start of the next frame
//   Update       every frame while active and enabled; then LateUpdate
//   OnDisable    each time it stops being active and enabled (also before OnDestroy)
//   OnDestroy    once, at the end of the frame in which it or its object was destroyed
#pragma once

#include <memory>

namespace Platform {

class GameObject;
class Scene;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *_gameObject; }
    /// The scene of the object; null while its tree is being built outside a scene.
    Scene* scene() const;
    bool enabled() const { return _enabled; }
    /// Runs OnEnable / OnDisable at once when the object is active in the scene.
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return _live; }
    /// Destroy was called on it or its object; it goes at the end of the frame.
    bool isDestroyed() const;

    /// A copy for GameObject copies (Scene::Instantiate of a live object). Components that cannot
    /// be copied return null and are left out of the copy.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Scene;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _live = false;  // OnEnable ran and OnDisable has not
    bool _destroyPending = false;
    bool _destroyed = false;
};

}  // namespace Platform
