/*
 * Turns prefab JSON into a detached tree of objects by recursion. For each entry BuildObject makes
 * the object, either new or as a clone of a nested prefab, then applies its members, attaches its
 * components and builds its children. That order lets an entry override what the clone brought
 * along. Problems go to the reporter with the object's path, and the build carries on with the
 * next part.
 */
#include "platform/resources/PrefabBuilder.h"

#include <exception>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"

namespace engine {

namespace {

using nlohmann::json;

// This list only decides what is reported. A member read elsewhere in the builder but absent here
// would still be applied, yet be reported as unknown, so a new member has to be added in both
// places.
bool IsKnownMember(std::string_view key) {
    static constexpr std::string_view kKnown[] = {"name",  "active",     "layer",    "tag",    "position",
                                                  "rotation", "scale", "components", "children", "prefab"};
    for (auto k : kKnown)
        if (k == key) return true;
    return key.starts_with("//");
}

// "Prefab/Airport1" gives "Airport1"; a path without a slash is returned whole. The result is a
// view into `path` and must not outlive it.
std::string_view LastSegment(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

PrefabBuilder::PrefabBuilder(std::string resourcePath, NestedLoader loadNested, Reporter report)
    : resourcePath_(std::move(resourcePath)), loadNested_(std::move(loadNested)), report_(std::move(report)) {}

void PrefabBuilder::Report(const std::string& objPath, std::string_view what) {
    // A message reads like: Prefab/Airport1: Airport1/Light: unknown layer "Foo". The reporter is
    // called without a check, so the builder needs a non-empty one.
    report_(fmt::format("{}: {}: {}", resourcePath_, objPath, what));
}

std::unique_ptr<GameObject> PrefabBuilder::Build(const json& root) {
    if (!root.is_object()) {
        report_(fmt::format("{}: the file must hold one object", resourcePath_));
        return nullptr;
    }
    // The empty parent path marks the root, whose own path is then just its name.
    return BuildObject(root, LastSegment(resourcePath_), "");
}

std::unique_ptr<GameObject> PrefabBuilder::BuildObject(const json& entry, std::string_view defaultName,
                                                       const std::string& parentPath) {
    std::string name = jsonf::String(entry, "name", "");
    std::unique_ptr<GameObject> go;
    std::string nestedError;
    if (const auto* ref = jsonf::Member(entry, "prefab")) {
        if (ref->is_string()) {
            // The builder keeps no record of the prefabs being resolved, so a cycle has to be
            // caught by the loader and come back as an error with no template.
            const auto nested = loadNested_(ref->get<std::string>());
            if (nested.tmpl) {
                // A clone is modified from here on, so the overrides of this entry do not reach
                // the template or its other copies.
                go = nested.tmpl->CloneDetached();
            } else {
                nestedError = nested.error;
                // A stand-in keeps the rest of this entry (and the paths below it) loadable.
                if (name.empty()) name = std::string(LastSegment(ref->get<std::string>()));
            }
        } else {
            nestedError = "\"prefab\" must be a resource path";
        }
    }
    if (go) {
        // Without a name in the entry the copy keeps the template's name; defaultName applies only
        // to objects made new.
        if (!name.empty()) go->SetName(name);
    } else {
        go = std::make_unique<GameObject>(name.empty() ? std::string(defaultName) : name);
    }
    // Built only once the name is final, since reports and the children's paths use it. This is
    // why a nested prefab's error is held back until the next line.
    const std::string objPath = parentPath.empty() ? go->name() : parentPath + "/" + go->name();
    if (!nestedError.empty()) Report(objPath, nestedError);
    if (const auto* m = jsonf::Member(entry, "name"); m && !m->is_string()) Report(objPath, "\"name\" must be text");

    ApplyMembers(*go, entry, objPath);

    if (const auto* comps = jsonf::Member(entry, "components")) {
        if (comps->is_array()) {
            AddComponents(*go, *comps, objPath);
        } else {
            Report(objPath, "\"components\" must be a list");
        }
    }
    if (const auto* children = jsonf::Member(entry, "children")) {
        if (children->is_array()) {
            for (const auto& child : *children) {
                if (!child.is_object()) {
                    Report(objPath, "a child entry must be an object");
                    continue;
                }
                // Each child is finished, with its own subtree, before it is added. Its path comes
                // from objPath, not from the parent link it does not have yet.
                go->AddChild(BuildObject(child, "GameObject", objPath));
            }
        } else {
            Report(objPath, "\"children\" must be a list");
        }
    }
    return go;
}

// Members that are absent or of the wrong kind leave the object as it is: at its default if it is
// new, or at the template's value if it is a clone.
void PrefabBuilder::ApplyMembers(GameObject& go, const json& entry, const std::string& objPath) {
    for (const auto& [key, value] : entry.items())
        if (!IsKnownMember(key)) Report(objPath, fmt::format("unknown member \"{}\"", key));

    if (const auto* m = jsonf::Member(entry, "active")) {
        if (m->is_boolean()) {
            go.SetActive(m->get<bool>());
        } else {
            Report(objPath, "\"active\" must be true or false");
        }
    }
    if (const auto* m = jsonf::Member(entry, "layer")) {
        if (m->is_string()) {
            // A negative result means the name is unknown, and the object then keeps the layer it
            // had.
            const int layer = Layers::NameToLayer(m->get<std::string>());
            if (layer >= 0) {
                go.SetLayer(layer);
            } else {
                Report(objPath, fmt::format("unknown layer \"{}\"", m->get<std::string>()));
            }
        } else if (m->is_number_integer() && m->get<int>() >= 0 && m->get<int>() < Layers::kCount) {
            go.SetLayer(m->get<int>());
        } else {
            Report(objPath, "\"layer\" must be a layer name or 0..31");
        }
    }
    if (const auto* m = jsonf::Member(entry, "tag")) {
        if (m->is_string()) {
            // Kept even when unknown: comparing tags is by text, the report is the warning.
            go.SetTag(m->get<std::string>());
            if (!Layers::IsTag(go.tag())) Report(objPath, fmt::format("unknown tag \"{}\"", go.tag()));
        } else {
            Report(objPath, "\"tag\" must be text");
        }
    }
    // Parses into a local vector and applies it only on success, so a malformed value does not
    // leave the transform half changed. An absent key is not a problem and is not reported.
    const auto vec = [&](const char* key, auto apply) {
        const auto* m = jsonf::Member(entry, key);
        if (!m) return;
        Vector3 v;
        if (jsonf::ParseVector3(*m, v)) {
            apply(v);
        } else {
            Report(objPath, fmt::format("\"{}\" must be [x, y, z]", key));
        }
    };
    vec("position", [&](const Vector3& v) { go.transform().SetLocalPosition(v); });
    vec("rotation", [&](const Vector3& v) { go.transform().SetLocalEulerAngles(v); });
    vec("scale", [&](const Vector3& v) { go.transform().SetLocalScale(v); });
}

// Entries are handled one by one in list order; one without a usable type is reported and skipped,
// and the rest are still attached.
void PrefabBuilder::AddComponents(GameObject& go, const json& list, const std::string& objPath) {
    for (const auto& entry : list) {
        const auto* type = jsonf::Member(entry, "type");
        if (!type || !type->is_string()) {
            Report(objPath, "a component entry needs a \"type\"");
            continue;
        }
        const std::string typeName = type->get<std::string>();
        auto c = ComponentRegistry::Get().Create(typeName);
        if (!c) {
            Report(objPath, fmt::format("unknown component type \"{}\"", typeName));
            continue;
        }
        // Attached before its fields are read, so LoadFields can already reach its object.
        // SpriteRenderer relies on this when it asks whether the object is in a scene before
        // loading a sprite. It also means a component whose fields fail to load stays on the
        // object.
        Component* attached = go.AttachComponent(std::move(c));
        try {
            attached->LoadFields(entry);
        } catch (const std::exception& e) {
            // The component keeps the fields it read before the bad one.
            Report(objPath, fmt::format("{} fields: {}", typeName, e.what()));
        }
    }
}

}  // namespace engine
