/*
 * Fills a pooled label with a signed amount. Awake finds the text and hooks Recycle to the
 * animation relay once per object, so reuse needs just a new SetData call.
 */
#include "view/FxGainProxy.h"

#include <cmath>
#include <string>

#include "core/ObjectPool.h"
#include "core/ToolMgr.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "view/EventMgr.h"
#include "world/WorldMgr.h"

void FxGainProxy::Awake() {
    animEvent = gameObject()->GetComponent<EventMgr>();
    // The `true` includes inactive children, so the text is found even while it is hidden.
    txtGain = gameObject()->GetComponentInChildren<engine::Text>(true);
    if (animEvent) animEvent->recycleFx.push_back([this] { Recycle(); });
}

void FxGainProxy::SetData(double gain) {
    if (!txtGain) return;
    ToolMgr& tool = ToolMgr::Instance();
    const bool positive = gain > 0.0;
    txtGain->color = tool.HexToColor(positive ? GAIN_COLOR : LOSE_COLOR);
    // The sign comes from the prefix, so the number itself is passed without one: -250 is shown as
    // 250 after "-". Zero counts as a loss.
    m_text.Show(txtGain, std::fabs(gain), positive ? "+" : "-", WorldMgr::Instance().BoostCoin() ? "  X2" : "");
}

void FxGainProxy::Recycle() { ObjectPool::Instance().Recycle(gameObject(), true); }
