// The world of one running game: the root objects, the game-time clock, timers, tweens, the
// templates, the view (camera and window mapping) and the effects' random stream.
//
// One frame (Frame):
//   clock advances -> queued pointer/key input is routed -> systems' PreUpdate -> Start of new
//   components -> Update -> timers -> tweens -> LateUpdate -> systems' PostUpdate -> end of frame:
//   destroyed objects and components get OnDisable/OnDestroy and are freed, their tweens killed
//   and the timers they own cancelled.
// Objects and components created during a frame get their Start, and first Update, next frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameClock.h"
#include "engine/GameObject.h"
#include "engine/InputRouter.h"
#include "engine/ResourceRegistry.h"
#include "engine/SceneSystem.h"
#include "engine/TemplateRegistry.h"
#include "engine/TextMetrics.h"
#include "engine/TimerService.h"
#include "engine/TweenManager.h"
#include "engine/Viewport.h"
#include "platform/Random.h"

namespace Platform {

class Scene final {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// A new empty object, active, as the last child of parent (null: a root).
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    /// Attaches a detached tree under parent (null: a root) and runs its hooks.
    GameObject& Add(std::unique_ptr<GameObject> tree, GameObject* parent = nullptr);
    /// Builds the named template under parent; its root is called name + "(Clone)" (the last
    /// path segment of name). Null, with a log line, when there is no such template.
    GameObject* Instantiate(std::string_view templateName, GameObject* parent = nullptr);
    /// Copies a live object (and its subtree) under parent as original's name + "(Clone)".
    /// The copy keeps the original's local transform, or its world one with keepWorldPosition.
    GameObject& Instantiate(const GameObject& original, GameObject* parent, bool keepWorldPosition = false);
    /// Marks for destruction at the end of the frame (OnDisable, OnDestroy, then freed).
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    /// Runs the end-of-frame destruction now; the frame loop does this itself.
    void FlushDestroyed();

    /// An object by path from the roots ("Canvas/Game/Root/Btn_Revoke"), any active state.
    GameObject* Find(std::string_view path) const;
    /// Like Find, but only when the object is active in the hierarchy.
    GameObject* FindActive(std::string_view path) const;
    std::size_t rootCount() const { return _roots.size(); }
    GameObject& GetRoot(std::size_t index) const { return *_roots.at(index); }
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& root : _roots)
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    /// One whole frame of realSeconds (usually 1/60 s).
    void Frame(double realSeconds);

    GameClock& clock() { return _clock; }
    float deltaTime() const { return _clock.deltaTime(); }
    TimerService& timers() { return _timers; }
    TweenManager& tweens() { return _tweens; }
    TemplateRegistry& templates() { return _templates; }
    /// Atlases ("Atlas/" + name) and text resources.
    ResourceRegistry& resources() { return _resources; }
    Viewport& viewport() { return _viewport; }
    const Viewport& viewport() const { return _viewport; }
    InputRouter& input() { return *_input; }
    const InputRouter& input() const { return *_input; }
    /// The stream for particles and other cosmetics; never the rules' stream.
    Random& effectRandom() { return *_effectRandom; }
    void SetEffectRandom(Random& random) { _effectRandom = &random; }

    /// Text measuring for carets and fitting; the backend installs one that asks the real font.
    const TextMetrics& textMetrics() const { return *_textMetrics; }
    void SetTextMetrics(const TextMetrics& metrics) { _textMetrics = &metrics; }

    void AddSystem(SceneSystem& system) { _systems.push_back(&system); }
    void RemoveSystem(SceneSystem& system);

    /// Kills the tweens aimed at the object or at any of its components ("stop its tweens").
    void KillTweens(const GameObject& object, bool includeChildren = false);
    /// Cancels the timers owned by the object, its components and its descendants.
    void CancelTimers(const GameObject& object);

private:
    friend class GameObject;
    std::unique_ptr<GameObject> DetachRoot(GameObject& root);
    void CollectLive(std::vector<Component*>& out) const;
    void RunUpdate(bool late);
    void DestroyNow(GameObject& object);
    void DestroyHooks(GameObject& object);

    std::vector<std::unique_ptr<GameObject>> _roots;
    GameClock _clock;
    TimerService _timers;
    TweenManager _tweens;
    TemplateRegistry _templates;
    ResourceRegistry _resources;
    Viewport _viewport;
    std::unique_ptr<InputRouter> _input;
    SeededRandom _ownRandom{0x5eed};
    Random* _effectRandom = &_ownRandom;
    TextMetrics _ownMetrics;
    const TextMetrics* _textMetrics = &_ownMetrics;
    std::vector<SceneSystem*> _systems;
    std::vector<GameObject*> _destroyObjects;
    std::vector<Component*> _destroyComponents;
    std::vector<Component*> _scratch;
};

}  // namespace Platform
