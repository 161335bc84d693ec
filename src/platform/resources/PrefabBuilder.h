// Builds a detached object tree (a template) from a prefab's or window
// layout's JSON. Used by Resources::LoadPrefab; the format:
//
//   {
//     "name": "Airport1",            object name (root default: last segment
//                                    of the resource path; children "GameObject")
//     "active": true,                default true
//     "layer": "Airport",            a name from Settings/layers.json, or 0..31
//     "tag": "Untagged",             default "Untagged"
//     "position": [0, 0, 0],         local position (default 0)
//     "rotation": [0, 0, 90],        local Euler angles in degrees (default 0)
//     "scale": [1, 1, 1],            local scale (default 1)
//     "components": [ {"type": "SphereCollider", "radius": 1.5}, ... ],
//     "children": [ { ...same form... }, ... ],
//     "prefab": "Prefab/Other"       this object is a copy of that prefab; the
//                                    members given here override its root and
//                                    add components and children after its own
//   }
//
// Vectors may also be [x, y] (z = 0) or {"x":..,"y":..,"z":..}. Each component
// entry names a type registered with ComponentRegistry; the component is
// attached to its object and then reads its own fields from the whole entry
// (Component::LoadFields). Members whose names start with "//" are comments.
//
// Problems (an unknown component type, layer or member, a value of the wrong
// kind, a missing or cyclic nested prefab, fields a component could not read)
// never stop the build: the part in question is skipped or left at its
// default and the problem is reported, prefixed with the resource path and
// the object's path in the tree.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;

class PrefabBuilder {
public:
    // Result of resolving a nested "prefab" reference: the template, or why not.
    struct Nested {
        const GameObject* tmpl = nullptr;
        std::string error;
    };
    using NestedLoader = std::function<Nested(std::string_view path)>;
    using Reporter = std::function<void(std::string text)>;

    PrefabBuilder(std::string resourcePath, NestedLoader loadNested, Reporter report);

    // nullptr only when `root` is not an object.
    std::unique_ptr<GameObject> Build(const nlohmann::json& root);

private:
    std::unique_ptr<GameObject> BuildObject(const nlohmann::json& entry, std::string_view defaultName,
                                            const std::string& parentPath);
    void ApplyMembers(GameObject& go, const nlohmann::json& entry, const std::string& objPath);
    void AddComponents(GameObject& go, const nlohmann::json& list, const std::string& objPath);
    void Report(const std::string& objPath, std::string_view what);

    std::string resourcePath_;
    NestedLoader loadNested_;
    Reporter report_;
};

}  // namespace engine
