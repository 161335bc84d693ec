/*
 * Gives the game one UI root and places windows under its canvases. Instance tries the remembered
 * root, then one already in the scene, then the prefab, and last builds a bare one. Awake settles
 * which root stays and binds the four canvas pointers, which SortWindow then reads, so a window
 * can be sorted only after Awake has run.
 */
#include "ui/UIRootTwoD.h"

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/scene/GameObject.h"

UIRootTwoD* UIRootTwoD::Instance() {
    if (instance_.IsAlive()) return instance_.Get();
    engine::Scene& scene = engine::Engine::Get().scene();
    // Recording the root here is harmless if its Awake has yet to run: Awake turns away only a
    // root other than the recorded one.
    if (auto* found = scene.FindObjectOfType<UIRootTwoD>()) {
        instance_ = found;
        return found;
    }
    // The root and its four canvases are a resource of the first scene.
    if (const engine::GameObject* tmpl = engine::Resources::LoadPrefab("ui/UIRoot")) {
        engine::GameObject* go = scene.Instantiate(*tmpl, nullptr);
        // Awake has recorded the new root by this point, so the comparison confirms that this copy
        // is the one in use.
        if (auto* root = go->GetComponent<UIRootTwoD>(); root && instance_.Get() == root) return root;
    }
    engine::Log::Error("UIRoot resource \"ui/UIRoot\" is missing or has no UIRootTwoD; windows have nowhere to show");
    engine::GameObject* go = scene.CreateGameObject("UIRoot");
    // The canvases must exist before the component is added, because its Awake looks them up by
    // name.
    for (const char* name : {"NormalCanvas", "ModalCanvas", "TipCanvas", "SystemCanvas"}) go->CreateChild(name);
    go->AddComponent<UIRootTwoD>();
    return instance_.Get();
}

void UIRootTwoD::Awake() {
    // A second root takes its whole object with it and leaves before binding anything.
    if (instance_.IsAlive() && instance_.Get() != this) {
        engine::Log::Info(" UIRoot2D Already Awaked !!! ");
        engine::Engine::Get().scene().Destroy(gameObject());
        return;
    }
    instance_ = this;
    gameObject()->dontDestroyOnLoad = true;
    BindCanvases();
}

void UIRootTwoD::BindCanvases() {
    auto find = [this](const char* name) {
        engine::Transform* t = transform().Find(name);
        // A missing canvas falls back to the root itself, so no pointer is null once bound.
        return t ? t : &transform();
    };
    normalCanvas = find("NormalCanvas");
    modalCanvas = find("ModalCanvas");
    tipCanvas = find("TipCanvas");
    systemCanvas = find("SystemCanvas");
}

void UIRootTwoD::SortWindow(engine::Transform* window, WindowType winType) {
    engine::Transform* parent = nullptr;
    switch (winType) {
        case WindowType::Normal: parent = normalCanvas; break;
        case WindowType::Modal: parent = modalCanvas; break;
        case WindowType::Tips: parent = tipCanvas; break;
        case WindowType::System: parent = systemCanvas; break;
    }
    if (parent) window->SetParent(parent, false);
}
