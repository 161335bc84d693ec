/*
 * Flies a pooled coin in two legs. SetData picks the icon and shows the coin, Spawn sends it out
 * to a random point, and that tween's end calls Collect, which sends it on to the target and ends
 * in ClearData. Both legs share `tweener`, so the old flight is killed before a new one is stored.
 * `localSpace` and `unit` are read on both legs and have to be set before Spawn and stay unchanged
 * until the coin is back in the pool.
 */
#include "view/FxCoinProxy.h"

#include "core/ObjectPool.h"
#include "core/ToolMgr.h"
#include "core/Util.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

void FxCoinProxy::SetData(std::string_view _iconStr) {
    imgCoin = Util::GetChildControl<engine::Image>(gameObject(), "imgIcon");
    Util::SetSprite(imgCoin, _iconStr, "UI");
    // Reset before activation, so a reused coin cannot be collected before its new flight has
    // sprung out.
    canCollect = false;
    gameObject()->SetActive(true);
}

void FxCoinProxy::Spawn(const engine::Vector3& _spawnPos, const engine::Vector3& _targetPos, float _radius,
                        float size) {
    // A pooled coin may come back while its last flight is still winding down.
    tweener.Kill();
    if (localSpace) transform().SetLocalPosition(_spawnPos);
    else transform().SetPosition(_spawnPos);
    spawnPos = _spawnPos;
    targetPos = _targetPos;
    transform().SetLocalScale({size, size, size});
    // The point straight above the start is turned about the start by the angle, so its distance
    // stays the same in every direction. Radius 2 with unit 100 gives 200 pixels; the time ignores
    // `unit` and is 1 second.
    const int angle = ToolMgr::Instance().RangeWithMax(0, 360);
    flyPos = ToolMgr::GetRotPos(_spawnPos + engine::Vector3{0.0f, _radius * unit, 0.0f}, _spawnPos,
                                static_cast<float>(angle), false);
    tweener = MoveTo(flyPos, _radius * 0.5f).OnComplete([this] {
        canCollect = true;
        Collect();
    });
}

engine::Tweener FxCoinProxy::MoveTo(const engine::Vector3& to, float seconds) {
    return localSpace ? engine::DOLocalMove(transform(), to, seconds) : engine::DOMove(transform(), to, seconds);
}

void FxCoinProxy::Collect() {
    if (!canCollect) return;
    // Cleared at once, so a second call during the flight returns early instead of restarting it.
    canCollect = false;
    tweener.Kill();
    const engine::Vector3 at = localSpace ? transform().localPosition() : transform().position();
    // Measured from where the coin is now, so the speed is the same at any distance: 1000 pixels
    // at speed 5 and unit 100 take 2 seconds.
    const float distance = engine::Vector3::Distance(at, targetPos);
    tweener = MoveTo(targetPos, distance / (speed * unit)).OnComplete([this] { ClearData(); });
}

void FxCoinProxy::ClearData() {
    // Ends the tween first, so it cannot go on moving an object the pool may already have handed
    // out again.
    tweener.Kill();
    ObjectPool::Instance().Recycle(gameObject(), false);
}

void FxCoinProxy::Update() {
    if (canCollect && PointerOver()) Collect();
}

bool FxCoinProxy::PointerOver() const {
    const engine::RectTransform* rt = gameObject()->GetComponent<engine::RectTransform>();
    // Falls back to the icon's rectangle when the coin's own object has none; with neither,
    // nothing counts as a hit.
    if (!rt && imgCoin) rt = imgCoin->gameObject()->GetComponent<engine::RectTransform>();
    if (!rt) return false;
    const engine::Vector3 mouse = engine::Input::mousePosition();
    if (rt->ContainsScreenPoint({mouse.x, mouse.y})) return true;
    for (int i = 0; i < engine::Input::touchCount(); ++i)
        if (rt->ContainsScreenPoint(engine::Input::GetTouch(i).position)) return true;
    return false;
}
