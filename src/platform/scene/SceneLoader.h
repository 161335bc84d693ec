// Scene changes: a scene is the prefab "Scene/<name>"; loading one destroys
// every root object not kept with dontDestroyOnLoad and places the scene's
// top-level objects as new roots. The asynchronous form spreads the work over
// a few frames and reports progress from 0 to 1.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AsyncSceneLoad {
public:
    explicit AsyncSceneLoad(std::string name);
    // 0 when started; grows each frame; 1.0 once the scene is in place.
    float progress();
    bool isDone() { return progress() >= 1.0f; }
    bool succeeded() const { return succeeded_; }

private:
    std::string name_;
    long long startFrame_;
    bool done_ = false;
    bool succeeded_ = false;
};

class SceneLoader {
public:
    // False when there is no such scene (the current one stays).
    static bool LoadScene(std::string_view name);
    static std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name);
    static constexpr int kAsyncFrames = 4;  // frames before the scene is activated
};

}  // namespace engine
