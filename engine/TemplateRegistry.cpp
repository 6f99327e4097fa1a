// Template lookup by name.
#include "engine/TemplateRegistry.h"

namespace Platform {

void TemplateRegistry::Register(std::string name, Factory factory) {
    // Registering an empty factory still stores the name, so Contains reports true for it while
    // Build returns null.
    _factories[std::move(name)] = std::move(factory);
}

bool TemplateRegistry::Contains(std::string_view name) const {
    return _factories.find(name) != _factories.end();
}

std::unique_ptr<GameObject> TemplateRegistry::Build(std::string_view name) const {
    const auto it = _factories.find(name);
    // Calling an empty std::function throws std::bad_function_call, so a name without a callable
    // ends here with null.
    if (it == _factories.end() || !it->second) return nullptr;
    return it->second();
}

std::vector<std::string> TemplateRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, factory] : _factories) names.push_back(name);
    return names;
}

}  // namespace Platform
