/*
 * Each loader joins a fixed folder and the given name into a path, asks Resources for it and logs
 * a failure before handing back the empty result, so callers have to check for null. Load_RefData
 * reports through a callback instead of a return value, and Share_Prefab alone gives its caller a
 * share in the asset.
 */
#include "core/LocalAssetMgr.h"

#include <iterator>
#include <string_view>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

using engine::Log;
using engine::Resources;

void LocalAssetMgr::Load_RefData(std::string_view name,
                                 const std::function<void(const std::optional<std::string>&)>& callback) {
    const std::string path = "refdata/" + std::string(name);
    auto text = Resources::LoadText(path);
    if (!text) Log::Error("Failed Load_RefData from " + path);
    // Runs for a missing table too, with an empty optional the callee must test; an empty function
    // is skipped.
    if (callback) callback(text);
}

const engine::GameObject* LocalAssetMgr::Load_UI(std::string_view name) {
    const std::string path = "ui/Win_" + std::string(name);
    const auto* go = Resources::LoadPrefab(path);
    if (!go) Log::Error("Failed UIPrb_Local from " + path);
    return go;
}

const engine::GameObject* LocalAssetMgr::Load_UIPrefab(std::string_view name) {
    const std::string path = "ui/Prefab/" + std::string(name);
    const auto* go = Resources::LoadPrefab(path);
    if (!go) Log::Error("Failed Load_UIPrefab from " + path);
    return go;
}

// The shared pointer is a temporary that ends with this statement, so the raw pointer keeps
// nothing alive; code that stores the template should hold the result of Share_Prefab.
const engine::GameObject* LocalAssetMgr::Load_Prefab(std::string_view name) { return Share_Prefab(name).get(); }

std::shared_ptr<const engine::GameObject> LocalAssetMgr::Share_Prefab(std::string_view name) {
    const std::string path = "Prefab/" + std::string(name);
    auto go = Resources::SharePrefab(path);
    if (!go) Log::Error("Failed Load_Prefab from " + path);
    return go;
}

const engine::Sprite* LocalAssetMgr::Load_UISprite(std::string_view pack, std::string_view name) {
    // Pack "Common" and name "coin" give "Atlas/Common/coin".
    const std::string path = fmt::format("Atlas/{0}/{1}", pack, name);
    const auto* s = Resources::LoadSprite(path);
    if (!s) Log::Error("Load_UISprite: sprite = " + path + ", failed!");
    return s;
}

const engine::AudioClip* LocalAssetMgr::Load_Music(std::string_view name) {
    const std::string path = "Sound/" + std::string(name);
    const auto* c = Resources::LoadAudioClip(path);
    if (!c) Log::Error("Failed Load_Music from " + path);
    return c;
}

const engine::Material* LocalAssetMgr::Load_Material(std::string_view name) {
    // The path is put together on the stack: a track changing colour in play
    // looks its material up without allocating.
    fmt::memory_buffer buffer;
    fmt::format_to(std::back_inserter(buffer), "Material/{}", name);
    // The view has a length but no closing zero, and it points into buffer, so it is good only
    // until this function returns.
    const std::string_view path(buffer.data(), buffer.size());
    const auto* m = Resources::LoadMaterial(path);
    if (!m) Log::Error(fmt::format("Failed Load_Material from {}", path));
    return m;
}
