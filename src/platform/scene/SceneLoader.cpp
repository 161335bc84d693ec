/*
 * Swaps the running scene's contents for those of a prefab, either at once or through a handle the
 * caller polls. Nothing runs in the background: the delayed swap happens inside whichever
 * progress() or isDone() call first sees enough frames gone by.
 */
#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"

namespace engine {

bool SceneLoader::LoadScene(std::string_view name) {
    const GameObject* tmpl = Resources::LoadPrefab("Scene/" + std::string(name));
    if (!tmpl) return false;
    Scene& scene = Engine::Get().scene();
    // Gathered first so the walk over the roots is finished before Destroy can change that list.
    std::vector<GameObject*> old;
    for (auto& r : scene.roots())
        if (!r->dontDestroyOnLoad) old.push_back(r.get());
    for (GameObject* g : old) scene.Destroy(g);
    for (auto& child : tmpl->children()) scene.Instantiate(*child, nullptr);
    return true;
}

std::shared_ptr<AsyncSceneLoad> SceneLoader::LoadSceneAsync(std::string_view name) {
    return std::make_shared<AsyncSceneLoad>(std::string(name));
}

AsyncSceneLoad::AsyncSceneLoad(std::string name) : name_(std::move(name)), startFrame_(Time::frameCount) {}

float AsyncSceneLoad::progress() {
    if (done_) return 1.0f;
    const long long frames = Time::frameCount - startFrame_;
    // With kAsyncFrames at 4, polls after 0 to 3 frames give 0, 0.3, 0.6 and 0.9, and the next one
    // loads. done_ is set even when loading fails, so only succeeded() tells the outcome.
    if (frames >= SceneLoader::kAsyncFrames) {
        succeeded_ = SceneLoader::LoadScene(name_);
        done_ = true;
        return 1.0f;
    }
    // Loading reports up to 0.9; the last step is the activation.
    return std::min(0.9f, 0.9f * static_cast<float>(frames) / static_cast<float>(SceneLoader::kAsyncFrames - 1));
}

}  // namespace engine
