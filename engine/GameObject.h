// A named object of the scene tree: parent and children, an active flag (own and in hierarchy),
// a local transform (position, rotation about the view axis in degrees counter-clockwise,
// scale), a rect (size and pivot, for interface elements and hit areas), a tag, a physics layer
// name and a list of components.
//
// A tree can be built detached (a template factory does this: no scene, no hooks run) and is then
// attached with Scene::Add or AddChild on an attached object; attaching runs Awake/OnEnable over
// the tree, parents first. Objects in a scene are destroyed only through Scene::Destroy, which
// takes effect at the end of the frame.
#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Matrix2D.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace Platform {

class Scene;

class GameObject final {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    /// Physics layer name ("Default", "BlockBoom", ...).
    const std::string& layer() const { return _layer; }
    void SetLayer(std::string layer) { _layer = std::move(layer); }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    /// Runs OnEnable/OnDisable (and a first Awake) over the subtree at once.
    void SetActive(bool active);

    Scene* scene() const { return _scene; }
    /// Destroy was called; the object goes at the end of the frame.
    bool isDestroyed() const { return _destroyPending; }

    // Tree.
    GameObject* parent() const { return _parent; }
    std::size_t childCount() const { return _children.size(); }
    GameObject& GetChild(std::size_t index) const { return *_children.at(index); }
    /// Takes ownership of a detached tree as the last child; runs hooks when this is in a scene.
    GameObject& AddChild(std::unique_ptr<GameObject> child);
    GameObject& CreateChild(std::string name) {
        return AddChild(std::make_unique<GameObject>(std::move(name)));
    }
    /// Moves this object under parent (null: a root of its scene) as the last child.
    /// keepWorldPosition keeps world position, rotation and scale; else the local values stay.
    void SetParent(GameObject* parent, bool keepWorldPosition);
    bool IsChildOf(const GameObject& ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// A descendant by a path of names ("Root/Btn_Revoke"), whatever its active state; null if none.
    GameObject* Find(std::string_view path) const;
    /// Names from the root down, joined by '/'.
    std::string Path() const;

    // Transform. Units are world units, or reference units under an interface canvas.
    const Vector3& localPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& p) { _localPosition = p; }
    /// Degrees counter-clockwise about the view axis; not wrapped (-360 is a full turn back).
    float localRotation() const { return _localRotation; }
    void SetLocalRotation(float degrees) { _localRotation = degrees; }
    const Vector3& localScale() const { return _localScale; }
    void SetLocalScale(const Vector3& s) { _localScale = s; }
    Vector3 position() const;
    void SetPosition(const Vector3& world);
    float rotation() const;
    void SetRotation(float worldDegrees);
    Vector3 lossyScale() const;
    Matrix2D LocalMatrix() const;
    Matrix2D LocalToWorld() const;
    Matrix2D WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;

    // Rect in local units: size, and the pivot (0..1 from the bottom-left) that sits at the origin.
    const Vector2& size() const { return _size; }
    void SetSize(const Vector2& size) { _size = size; }
    const Vector2& pivot() const { return _pivot; }
    void SetPivot(const Vector2& pivot) { _pivot = pivot; }
    /// Bottom-left corner of the rect in local units.
    Vector2 RectMin() const { return {-_pivot.x * _size.x, -_pivot.y * _size.y}; }
    /// Whether a world point lies in the rect, through every parent's scale and rotation.
    bool RectContainsWorldPoint(const Vector2& world) const;

    // Components.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        AttachComponent(std::move(c));
        return ref;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) return t;
        return nullptr;
    }
    template <typename T>
    T& GetOrAddComponent() {
        if (T* t = GetComponent<T>()) return *t;
        return AddComponent<T>();
    }
    /// Self first, then descendants depth-first in child order.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy && _scene) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : _children)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    std::size_t componentCount() const { return _components.size(); }
    Component& GetComponentAt(std::size_t index) const { return *_components.at(index); }

    /// A detached deep copy (name, tag, layer, flags, transform, rect, copyable components).
    std::unique_ptr<GameObject> Copy() const;

private:
    friend class Scene;
    friend class Component;

    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy && _scene) return;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) out.push_back(t);
        for (const auto& child : _children) child->CollectInChildren(out, includeInactive);
    }
    void AttachComponent(std::unique_ptr<Component> component);
    static void Activate(Component& component);
    static void Deactivate(Component& component);
    void SetSceneRecursive(Scene* scene);
    /// Brings activeInHierarchy in line with the parent and runs the hooks that follow.
    void RefreshActive();
    bool ParentActive() const;
    std::unique_ptr<GameObject> DetachChild(GameObject& child);
    std::vector<std::unique_ptr<GameObject>>& SiblingList();

    std::string _name;
    std::string _tag = "Untagged";
    std::string _layer = "Default";
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyPending = false;
    Scene* _scene = nullptr;
    GameObject* _parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    Vector3 _localPosition;
    float _localRotation = 0.0f;
    Vector3 _localScale = Vector3::One();
    Vector2 _size{100.0f, 100.0f};
    Vector2 _pivot{0.5f, 0.5f};
};

}  // namespace Platform
