// The scene tree: ownership moves between parents as unique_ptrs; activation walks parents
// before children and stops early when a hook switches the object off again (a window that
// hides itself in Awake gets no OnEnable, nor do its children).
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Scene.h"

namespace Platform {

GameObject::GameObject(std::string name) : _name(std::move(name)) {}

GameObject::~GameObject() = default;

// Awake runs once per component, even a disabled one; OnEnable needs it enabled, not yet live and
// its object active. Each flag is set before its hook, so a hook that leads back here is not run
// twice.
void GameObject::Activate(Component& c) {
    if (c._destroyed) return;
    if (!c._awoken) {
        c._awoken = true;
        c.Awake();
    }
    // Read after Awake, which may have disabled the component or hidden its object.
    if (c._enabled && !c._live && c._gameObject->_activeInHierarchy) {
        c._live = true;
        c.OnEnable();
    }
}

void GameObject::Deactivate(Component& c) {
    if (!c._live) return;
    c._live = false;
    c.OnDisable();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActive();
}

bool GameObject::ParentActive() const {
    return _parent ? _parent->_activeInHierarchy : _scene != nullptr;
}

void GameObject::RefreshActive() {
    // Under an inactive parent SetActive(true) changes _activeSelf alone: want stays false and the
    // next line returns without hooks.
    const bool want = _scene && _activeSelf && ParentActive();
    if (want == _activeInHierarchy) return;
    _activeInHierarchy = want;
    // Indices and a size read anew let a hook add components while the loop runs. The test of
    // _activeInHierarchy ends the loop when a hook has flipped the state, since the nested call
    // has then walked the subtree itself.
    for (std::size_t i = 0; i < _components.size() && _activeInHierarchy == want; ++i) {
        if (want) {
            Activate(*_components[i]);
        } else {
            Deactivate(*_components[i]);
        }
    }
    for (std::size_t i = 0; i < _children.size() && _activeInHierarchy == want; ++i)
        _children[i]->RefreshActive();
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    // Set before Activate, which reads the object's state through this pointer.
    component->_gameObject = this;
    Component& ref = *component;
    _components.push_back(std::move(component));
    if (_activeInHierarchy) Activate(ref);
}

// Runs no hooks; callers follow it with RefreshActive, so a hook finds the scene set on the whole
// subtree.
void GameObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (auto& child : _children) child->SetSceneRecursive(scene);
}

GameObject& GameObject::AddChild(std::unique_ptr<GameObject> child) {
    assert(child && !child->_parent && !child->_scene);
    GameObject& ref = *child;
    ref._parent = this;
    _children.push_back(std::move(child));
    ref.SetSceneRecursive(_scene);
    ref.RefreshActive();
    return ref;
}

// Gives ownership to the caller, or null when child is not in the list. The scene pointer and
// active state stay as they were, which lets SetParent move a child between two active parents
// without OnDisable and OnEnable.
std::unique_ptr<GameObject> GameObject::DetachChild(GameObject& child) {
    auto it =
        std::find_if(_children.begin(), _children.end(), [&](const auto& c) { return c.get() == &child; });
    if (it == _children.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    _children.erase(it);
    owned->_parent = nullptr;
    return owned;
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = _parent; o; o = o->_parent)
        if (o == &ancestor) return true;
    return false;
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
    if (parent == _parent) return;
    // A parent from the object's own subtree would make the tree own itself.
    assert(parent != this && (!parent || !parent->IsChildOf(*this)));
    assert(_parent || _scene);  // a detached root is owned by its caller, not by a parent
    // Taken before the detach, while the old parents still count.
    const Vector3 worldPos = position();
    const float worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    std::unique_ptr<GameObject> self = _parent ? _parent->DetachChild(*this) : _scene->DetachRoot(*this);
    if (parent) {
        _parent = parent;
        parent->_children.push_back(std::move(self));
        SetSceneRecursive(parent->_scene);
    } else {
        _scene->_roots.push_back(std::move(self));
    }
    if (keepWorldPosition) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Local scale is world scale over the parent's: 2 under a parent of 4 becomes 0.5. An axis
        // on which the parent is 0 gets 0, since no local value could restore it.
        const Vector3 ps = _parent ? _parent->lossyScale() : Vector3::One();
        auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
        _localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    // Comes last, so that hooks see the new parent and transform.
    RefreshActive();
}

std::vector<std::unique_ptr<GameObject>>& GameObject::SiblingList() {
    assert(_parent || _scene);
    return _parent ? _parent->_children : _scene->_roots;
}

int GameObject::GetSiblingIndex() const {
    if (!_parent && !_scene) return 0;
    const auto& list = const_cast<GameObject*>(this)->SiblingList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    if (!_parent && !_scene) return;
    auto& list = SiblingList();
    const int from = GetSiblingIndex();
    // The list holds this object, so the upper bound is at least 0; in a list of four, 9 becomes 3
    // and -1 becomes 0.
    const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from < to) {
        // Shifts the ones between and keeps their order: moving A from 0 to 2 turns A B C D into B
        // C A D.
        std::rotate(list.begin() + from, list.begin() + from + 1, list.begin() + to + 1);
    } else if (to < from) {
        std::rotate(list.begin() + to, list.begin() + from, list.begin() + from + 1);
    }
}

void GameObject::SetAsLastSibling() {
    if (!_parent && !_scene) return;
    SetSiblingIndex(static_cast<int>(SiblingList().size()) - 1);
}

GameObject* GameObject::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const GameObject* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const GameObject* next = nullptr;
        // The first child of that name is taken for good: if a later namesake holds the rest of
        // the path, the result is still null.
        for (const auto& child : at->_children)
            if (child->_name == segment) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::Path() const {
    std::string path = _name;
    for (const GameObject* o = _parent; o; o = o->_parent) path = o->_name + "/" + path;
    return path;
}

Matrix2D GameObject::LocalMatrix() const {
    return Matrix2D::TRS(_localPosition.xy(), _localRotation, _localScale.xy());
}

// The object's own matrix applies first, then the parent's, up to the root. Nothing is cached, so
// a moved ancestor shows at the next call.
Matrix2D GameObject::LocalToWorld() const {
    return _parent ? _parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

// x and y pass through the parents' scale and rotation; z is a plain sum of local depths.
Vector3 GameObject::position() const {
    const Vector2 p = _parent ? _parent->LocalToWorld().Apply(_localPosition.xy()) : _localPosition.xy();
    float z = _localPosition.z;
    for (const GameObject* o = _parent; o; o = o->_parent) z += o->_localPosition.z;
    return {p.x, p.y, z};
}

void GameObject::SetPosition(const Vector3& world) {
    if (!_parent) {
        _localPosition = world;
        return;
    }
    const Vector2 local = _parent->WorldToLocal().Apply(world.xy());
    // Undoes the sum in position: world z 5 under a parent at 3 is stored as 2.
    _localPosition = {local.x, local.y, world.z - _parent->position().z};
}

float GameObject::rotation() const {
    float r = _localRotation;
    for (const GameObject* o = _parent; o; o = o->_parent) r += o->_localRotation;
    return r;
}

void GameObject::SetRotation(float worldDegrees) {
    _localRotation = worldDegrees - (_parent ? _parent->rotation() : 0.0f);
}

Vector3 GameObject::lossyScale() const {
    Vector3 s = _localScale;
    for (const GameObject* o = _parent; o; o = o->_parent)
        s = {s.x * o->_localScale.x, s.y * o->_localScale.y, s.z * o->_localScale.z};
    return s;
}

Vector3 GameObject::TransformPoint(const Vector3& local) const {
    const Vector2 p = LocalToWorld().Apply(local.xy());
    return {p.x, p.y, position().z + local.z};
}

Vector3 GameObject::InverseTransformPoint(const Vector3& world) const {
    const Vector2 p = WorldToLocal().Apply(world.xy());
    return {p.x, p.y, world.z - position().z};
}

bool GameObject::RectContainsWorldPoint(const Vector2& world) const {
    const Matrix2D m = LocalToWorld();
    if (m.Determinant() == 0.0f) return false;
    const Vector2 p = m.Inverse().Apply(world);
    const Vector2 lo = RectMin();
    // The edges count as inside: size 100 with pivot 0.5 takes -50 to 50.
    return p.x >= lo.x && p.x <= lo.x + _size.x && p.y >= lo.y && p.y <= lo.y + _size.y;
}

std::unique_ptr<GameObject> GameObject::Copy() const {
    auto copy = std::make_unique<GameObject>(_name);
    copy->_tag = _tag;
    copy->_layer = _layer;
    copy->_activeSelf = _activeSelf;
    copy->_localPosition = _localPosition;
    copy->_localRotation = _localRotation;
    copy->_localScale = _localScale;
    copy->_size = _size;
    copy->_pivot = _pivot;
    for (const auto& c : _components) {
        if (c->_destroyPending || c->_destroyed) continue;
        // The copy has no scene, so attaching runs no hook; a component whose Clone gives null is
        // left out.
        if (std::unique_ptr<Component> clone = c->Clone()) {
            clone->_enabled = c->_enabled;
            copy->AttachComponent(std::move(clone));
        }
    }
    for (const auto& child : _children) copy->AddChild(child->Copy());
    return copy;
}

}  // namespace Platform
