// One coin of a reward burst on the screen canvas: it springs out to a random
// point around where the reward was earned, then flies to the wallet counter
// and goes back to the pool.
#pragma once
#include <string_view>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tweener.h"

namespace engine {
class Image;
}

class FxCoinProxy : public engine::Component {
    AR_COMPONENT(FxCoinProxy)
public:
    // Shows the icon `_iconStr` of the "UI" atlas on the child "imgIcon" and
    // activates the coin, not yet collectable.
    void SetData(std::string_view _iconStr = "coin_02");
    // Starts at `spawnPos` with scale `size`, springs out `_radius` units in a
    // random direction of the screen plane over `_radius` * 0.5 s, then
    // collects itself.
    void Spawn(const engine::Vector3& _spawnPos, const engine::Vector3& _targetPos, float _radius, float size = 1.0f);
    // Flies to the target at `speed` units per second, then clears itself.
    // Nothing happens while the coin is still springing out.
    void Collect();
    // Stops any movement and hands the coin back to the pool where it is.
    void ClearData();

    // A pointer passing over the coin collects it, once it can be.
    void Update() override;

    engine::Image* imgCoin = nullptr;
    engine::Vector3 spawnPos;
    engine::Vector3 flyPos;
    engine::Vector3 targetPos;
    engine::Tweener tweener;
    bool canCollect = false;
    float speed = 5.0f;
    // On a screen canvas the burst's positions are the coin's local position
    // under its canvas, and one unit of radius and speed is `unit` canvas
    // pixels (the HUD's 100); in the world both stay as given.
    bool localSpace = false;
    float unit = 1.0f;

private:
    bool PointerOver() const;
    engine::Tweener MoveTo(const engine::Vector3& to, float seconds);
};
