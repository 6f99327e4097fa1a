// The scene the level-up and treasure windows are created in. Their templates are registered
// with it at start-up (ProgressTemplates::Register); the controllers open them there.
#pragma once

namespace Platform {
class GameObject;
class Scene;
}  // namespace Platform

namespace Main {

class ProgressWindows final {
public:
    /// Must outlive every window made in it; null forgets it.
    static void Use(Platform::Scene* scene) { _scene = scene; }
    static Platform::Scene* scene() { return _scene; }
    /// A window made from the named template, hidden; null without a scene or template.
    static Platform::GameObject* Create(const char* templateName);

private:
    static inline Platform::Scene* _scene = nullptr;
};

}  // namespace Main
