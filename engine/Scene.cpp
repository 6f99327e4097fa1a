// Frame order and end-of-frame destruction. Update passes walk a snapshot of the live
// components taken at the start of the pass: nothing is freed before the frame ends, so the
// snapshot's pointers stay valid whatever the scripts do.
#include "engine/Scene.h"

#include <algorithm>

#include "engine/InputRouter.h"
#include "platform/Log.h"

namespace Platform {

// Owns the object trees and drives them frame by frame. Objects enter through Add, either directly
// or by way of CreateObject and Instantiate, and each update pass collects the live components
// from the roots down. Destroy only flags and queues; FlushDestroyed later runs the hooks, drops
// input references, tweens and timers, and frees the memory. Code that holds a raw pointer during
// a frame relies on that delay.
Scene::Scene() : _input(std::make_unique<InputRouter>(*this)) {}

Scene::~Scene() {
    // Scripts clear their static instances in OnDestroy, so tearing down runs the hooks too.
    for (auto& root : _roots) Destroy(*root);
    // Runs while the timers, tweens and input router still exist, since hooks and cleanup use
    // them.
    FlushDestroyed();
    _roots.clear();
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    return Add(std::make_unique<GameObject>(std::move(name)), parent);
}

// The tree must be detached, with neither scene nor parent. A root is stored and given its scene
// before RefreshActive, so hooks that run there can already reach the scene and find the object.
GameObject& Scene::Add(std::unique_ptr<GameObject> tree, GameObject* parent) {
    assert(tree && !tree->_scene && !tree->_parent);
    if (parent) return parent->AddChild(std::move(tree));
    GameObject& ref = *tree;
    _roots.push_back(std::move(tree));
    ref.SetSceneRecursive(this);
    ref.RefreshActive();
    return ref;
}

GameObject* Scene::Instantiate(std::string_view templateName, GameObject* parent) {
    std::unique_ptr<GameObject> tree = _templates.Build(templateName);
    if (!tree) {
        Log::Write("Template not found: " + std::string(templateName));
        return nullptr;
    }
    tree->SetName(tree->name() + "(Clone)");
    return &Add(std::move(tree), parent);
}

// With keepWorldPosition, the original's world placement is converted into local values for the
// new parent; otherwise the copied local transform stays as it is.
GameObject& Scene::Instantiate(const GameObject& original, GameObject* parent, bool keepWorldPosition) {
    std::unique_ptr<GameObject> copy = original.Copy();
    copy->SetName(original.name() + "(Clone)");
    if (!keepWorldPosition) return Add(std::move(copy), parent);
    const Vector3 position = original.position();
    const float rotation = original.rotation();
    const Vector3 scale = original.lossyScale();
    // Placed before attaching, so its hooks already see it where it will stay.
    if (parent) {
        const Vector3 ps = parent->lossyScale();
        // A world scale of 2 under a parent scaled 4 becomes 0.5 locally; a parent scale of 0
        // gives 0 instead of a division by zero.
        auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
        copy->SetLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
        // A world rotation of 90 under a parent turned by 30 becomes 60.
        copy->SetLocalRotation(rotation - parent->rotation());
        const Vector2 local = parent->WorldToLocal().Apply(position.xy());
        // The matrix covers only x and y, so depth is a plain difference.
        copy->SetLocalPosition({local.x, local.y, position.z - parent->position().z});
    } else {
        copy->SetLocalScale(scale);
        copy->SetLocalRotation(rotation);
        copy->SetLocalPosition(position);
    }
    return Add(std::move(copy), parent);
}

void Scene::Destroy(GameObject& object) {
    // The flag keeps an object from being queued twice, which would leave a pointer to freed
    // memory in the queue.
    if (object._destroyPending) return;
    object._destroyPending = true;
    _destroyObjects.push_back(&object);
}

void Scene::Destroy(Component& component) {
    // _destroyed also turns away a component whose destruction hooks have already been handled.
    if (component._destroyPending || component._destroyed) return;
    component._destroyPending = true;
    _destroyComponents.push_back(&component);
}

// Hands ownership to the caller without running any hooks; null when the object is not a root.
std::unique_ptr<GameObject> Scene::DetachRoot(GameObject& root) {
    auto it = std::find_if(_roots.begin(), _roots.end(), [&](const auto& r) { return r.get() == &root; });
    if (it == _roots.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    _roots.erase(it);
    return owned;
}

// Tweens are matched by target address, so the object and each of its components are killed
// separately.
void Scene::KillTweens(const GameObject& object, bool includeChildren) {
    _tweens.Kill(&object);
    for (std::size_t i = 0; i < object.componentCount(); ++i) _tweens.Kill(&object.GetComponentAt(i));
    if (!includeChildren) return;
    for (std::size_t i = 0; i < object.childCount(); ++i) KillTweens(object.GetChild(i), true);
}

void Scene::CancelTimers(const GameObject& object) {
    _timers.CancelOwner(&object);
    for (std::size_t i = 0; i < object.componentCount(); ++i) _timers.CancelOwner(&object.GetComponentAt(i));
    for (std::size_t i = 0; i < object.childCount(); ++i) CancelTimers(object.GetChild(i));
}

// Parents come before children. OnDestroy goes only to components that have awoken, but all are
// marked, so none gets it twice.
void Scene::DestroyHooks(GameObject& object) {
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component& c = object.GetComponentAt(i);
        if (c._awoken && !c._destroyed) c.OnDestroy();
        c._destroyed = true;
    }
    for (std::size_t i = 0; i < object.childCount(); ++i) DestroyHooks(object.GetChild(i));
}

// The order matters: deactivating comes before OnDestroy, and tweens and timers go after the
// hooks, so ones that a hook started on this tree are dropped as well. Memory is freed last, once
// nothing here needs the object.
void Scene::DestroyNow(GameObject& object) {
    _input->Forget(object);
    object._activeSelf = false;
    object.RefreshActive();
    DestroyHooks(object);
    KillTweens(object, true);
    CancelTimers(object);
    std::unique_ptr<GameObject> owned =
        object._parent ? object._parent->DetachChild(object) : DetachRoot(object);
    owned.reset();
}

void Scene::FlushDestroyed() {
    // Hooks may queue more destruction, so this repeats until both queues are empty.
    while (!_destroyComponents.empty() || !_destroyObjects.empty()) {
        std::vector<Component*> components;
        // Swapping into a local vector lets hooks push to the queue without upsetting the loop.
        components.swap(_destroyComponents);
        // Components go before objects, so the owners queued with them still exist when their flag
        // is read.
        for (Component* c : components) {
            if (c->gameObject()._destroyPending) continue;  // goes with its object below
            _input->Forget(*c);
            GameObject::Deactivate(*c);
            if (c->_awoken && !c->_destroyed) c->OnDestroy();
            c->_destroyed = true;
            _tweens.Kill(c);
            _timers.CancelOwner(c);
            auto& list = c->gameObject()._components;
            // Frees the component; c must not be used after this.
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        std::vector<GameObject*> objects;
        objects.swap(_destroyObjects);
        // Keep only the tops of the doomed subtrees; their descendants go with them.
        std::erase_if(objects, [](GameObject* o) {
            for (GameObject* p = o->_parent; p; p = p->_parent)
                if (p->_destroyPending) return true;
            return false;
        });
        for (GameObject* o : objects) DestroyNow(*o);
    }
}

// Roots may share a name: for "A/B", a root A without a B is passed over and the next A is tried.
// Inactive objects count too.
GameObject* Scene::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : _roots) {
        if (root->name() != first) continue;
        if (slash == std::string_view::npos) return root.get();
        if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

GameObject* Scene::FindActive(std::string_view path) const {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy() ? o : nullptr;
}

void Scene::RemoveSystem(SceneSystem& system) {
    std::erase(_systems, &system);
}

void Scene::CollectLive(std::vector<Component*>& out) const {
    // Iterative walk: deep trees must not grow the C++ stack per frame.
    std::vector<const GameObject*> stack;
    // Pushed in reverse so the stack yields the first root first; children are treated the same
    // way, giving parent before children, in sibling order. An inactive object cuts off its whole
    // subtree.
    for (auto it = _roots.rbegin(); it != _roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (!o->_activeInHierarchy) continue;
        for (const auto& c : o->_components)
            if (c->_live) out.push_back(c.get());
        for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) stack.push_back(it->get());
    }
}

// Walks the shared _scratch list, so a script must not start another pass from inside this one.
void Scene::RunUpdate(bool late) {
    _scratch.clear();
    CollectLive(_scratch);
    if (!late) {
        // Every Start in the snapshot comes before the first Update. _live is checked again in
        // both loops because an earlier script may have switched the component off.
        for (Component* c : _scratch)
            if (c->_live && !c->_started) {
                c->_started = true;
                c->Start();
            }
    }
    for (Component* c : _scratch) {
        // In the late pass this skips components that appeared after the Start loop; they wait for
        // the next frame.
        if (!c->_live || !c->_started) continue;
        if (late) {
            c->LateUpdate();
        } else {
            c->Update();
        }
    }
}

void Scene::Frame(double realSeconds) {
    _clock.Advance(realSeconds);
    const float dt = _clock.deltaTime();
    _input->DispatchQueued();
    // Loops over a copy, so a system may add or remove systems here; the change shows from the
    // next pass.
    for (SceneSystem* s : std::vector<SceneSystem*>(_systems)) s->PreUpdate(dt);
    RunUpdate(false);
    _timers.Update(dt);
    // Tweens move before the late pass, so LateUpdate sees this frame's final tweened values.
    _tweens.Update(dt);
    RunUpdate(true);
    for (SceneSystem* s : std::vector<SceneSystem*>(_systems)) s->PostUpdate(dt);
    FlushDestroyed();
}

}  // namespace Platform
