// One live object of a class at a time, reachable as T::instance (or T::Current()) while it lives:
// a window, a display or a manager registers itself when it wakes and clears the slot when it goes,
// and a newer one that registered meanwhile stays. T may be an interface that a higher folder
// implements: the implementation registers as the T it is, or its host registers it (Register), and
// the lower folder reaches it without including the implementation. The destructor compares the
// stored pointer, not a cast of this: by then the object is no longer a T, and a downcast of it is
// undefined.
//
// Instance(scene) is the make-on-first-use form for components that scripts reach statically,
// such as the sprite atlas cache: it finds an existing one in the scene or attaches a new one to
// a hidden holder object (T::HOLDER_NAME) that lives for the rest of the run.
#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace Platform {

template <class T>
class SceneSingleton {
public:
    static inline T* instance = nullptr;

    /// The live one, or null while none is registered.
    static T* Current() { return instance; }
    /// Makes object the live one; it clears the slot when it goes, unless a newer one took it.
    static void Register(T& object) {
        instance = &object;
        static_cast<SceneSingleton&>(object)._self = &object;
    }
    /// Clears the slot if object holds it: a newer one stays.
    static void Unregister(const T& object) {
        if (instance == &object) instance = nullptr;
    }

    /// The live one, found or made in scene.
    static T& Instance(Scene& scene) {
        if (instance && instance->scene() == &scene) return *instance;
        T* found = scene.FindObjectOfType<T>(true);
        if (!found) found = &scene.CreateObject(std::string(T::HOLDER_NAME)).template AddComponent<T>();
        found->RegisterInstance(*found);
        return *found;
    }

    SceneSingleton(const SceneSingleton&) = delete;
    SceneSingleton& operator=(const SceneSingleton&) = delete;

protected:
    SceneSingleton() = default;
    ~SceneSingleton() { UnregisterInstance(); }

    /// self: the object itself, as the T it is while it lives.
    void RegisterInstance(T& self) { Register(self); }
    /// Clears instance unless a newer one took it.
    void UnregisterInstance() {
        if (_self && instance == _self) instance = nullptr;
    }

private:
    T* _self = nullptr;
};

}  // namespace Platform
