// A component of which one lives per scene, made on first use: Instance finds an existing one in
// the scene or attaches a new one to a hidden holder object that lives for the rest of the run.
// For services that scripts reach statically, such as the sprite atlas cache.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace Platform {

template <class T>
class SceneSingleton : public Component {
public:
    static inline T* instance = nullptr;

    /// The live one, found or made in scene.
    static T& Instance(Scene& scene) {
        if (instance && instance->scene() == &scene) return *instance;
        if (T* found = scene.FindObjectOfType<T>(true)) {
            instance = found;
            return *found;
        }
        GameObject& holder = scene.CreateObject(std::string(T::HOLDER_NAME));
        instance = &holder.AddComponent<T>();
        return *instance;
    }

    ~SceneSingleton() override {
        if (instance == static_cast<const void*>(this)) instance = nullptr;
    }

protected:
    SceneSingleton() = default;
};

}  // namespace Platform
