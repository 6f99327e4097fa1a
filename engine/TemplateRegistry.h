// Named templates: a template is a factory that builds a detached object tree (pieces, effects,
// windows). Scene::Instantiate attaches a fresh tree and names its root name + "(Clone)".
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace Platform {

class TemplateRegistry final {
public:
    using Factory = std::function<std::unique_ptr<GameObject>()>;

    /// Registers or replaces the template called name ("Game", "SHAPE_3_1", "Prefabs/LightTips").
    void Register(std::string name, Factory factory);
    bool Contains(std::string_view name) const;
    /// A new detached tree, or null when no template has that name or its factory gives none.
    std::unique_ptr<GameObject> Build(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, Factory, std::less<>> _factories;
};

}  // namespace Platform
