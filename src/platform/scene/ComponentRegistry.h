// Maps component type names (as written in prefab and layout JSON) to
// factories. Each module registers its components from its Register*
// function; RegisterEngineComponents() calls them all.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/Component.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static ComponentRegistry& Get() {
        static ComponentRegistry r;
        return r;
    }
    template <class T>
    void Register() {
        Register(std::string(T::kTypeName), [] { return std::make_unique<T>(); });
    }
    void Register(std::string name, Factory f) { factories_[std::move(name)] = std::move(f); }
    bool Has(std::string_view name) const { return factories_.find(name) != factories_.end(); }
    // nullptr for an unknown name.
    std::unique_ptr<Component> Create(std::string_view name) const {
        auto it = factories_.find(name);
        return it == factories_.end() ? nullptr : it->second();
    }

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace engine
