// Turns a short asset name into its resource path under the fixed folder
// scheme and loads it, logging a fixed error when it is missing.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Singleton.h"

namespace engine {
class GameObject;
struct Sprite;
struct Material;
struct AudioClip;
}  // namespace engine

class LocalAssetMgr : public Singleton<LocalAssetMgr> {
public:
    // "refdata/" + name; the callback runs before returning, with nothing when missing.
    void Load_RefData(std::string_view name, const std::function<void(const std::optional<std::string>&)>& callback);
    const engine::GameObject* Load_UI(std::string_view name);        // "ui/Win_" + name
    const engine::GameObject* Load_UIPrefab(std::string_view name);  // "ui/Prefab/" + name
    const engine::GameObject* Load_Prefab(std::string_view name);    // "Prefab/" + name
    // The same, held by the caller too (the pool keeps its templates so).
    std::shared_ptr<const engine::GameObject> Share_Prefab(std::string_view name);
    const engine::Sprite* Load_UISprite(std::string_view pack, std::string_view name);  // "Atlas/{0}/{1}"
    const engine::AudioClip* Load_Music(std::string_view name);      // "Sound/" + name
    const engine::Material* Load_Material(std::string_view name);    // "Material/" + name
};
