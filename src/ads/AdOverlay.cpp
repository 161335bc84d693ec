/*
 * Mirrors the ad network's state on a panel by polling it. Ensure instantiates the layout, whose
 * Awake claims instance_ and looks up the controls; from then on each LateUpdate runs Refresh,
 * which reads the network and updates the panel. A tap on the close button goes to the network,
 * and the panel hides when a later Refresh finds no ad showing. The private fields remember the
 * current show, so that texts change only when needed.
 */
#include "ads/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/LocalAssetMgr.h"
#include "core/Util.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/services/AdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

AdOverlay* AdOverlay::Ensure() {
    if (instance_.IsAlive()) return instance_.Get();
    const engine::GameObject* tmpl = LocalAssetMgr::Instance().Load_UIPrefab("AdOverlay");
    if (!tmpl) return nullptr;
    engine::GameObject* go = engine::Engine::Get().scene().Instantiate(*tmpl, nullptr);
    go->dontDestroyOnLoad = true;
    if (!go->GetComponent<AdOverlay>()) {
        engine::Log::Error("ui/Prefab/AdOverlay has no AdOverlay component; ads show without an overlay");
        return nullptr;
    }
    // Relies on Awake having run during Instantiate, since that is where instance_ is set.
    return instance_.Get();
}

void AdOverlay::Awake() {
    // A second copy destroys its own object and leaves the first in charge.
    if (instance_.IsAlive() && instance_.Get() != this) {
        engine::Engine::Get().scene().Destroy(gameObject());
        return;
    }
    instance_ = this;
    engine::GameObject* root = gameObject();
    panel = root->Find("Panel");
    txtLabel = Util::GetChildControl<engine::Text>(root, "Panel/txtLabel");
    txtPlacement = Util::GetChildControl<engine::Text>(root, "Panel/Card/txtPlacement");
    txtCount = Util::GetChildControl<engine::Text>(root, "Panel/Card/Ring/txtCount");
    imgFill = Util::GetChildControl<engine::Image>(root, "Panel/Card/Ring/imgFill");
    txtInfo = Util::GetChildControl<engine::Text>(root, "Panel/Card/txtInfo");
    btnClose = Util::GetChildControl<engine::Button>(root, "Panel/btnClose");
    txtClose = Util::GetChildControl<engine::Text>(root, "Panel/btnClose/txtClose");
    if (btnClose) {
        // Cleared first, so that one tap runs OnCloseClick once.
        btnClose->RemoveAllListeners();
        btnClose->AddListener([this] { OnCloseClick(); });
    }
    if (panel) panel->SetActive(false);
}

void AdOverlay::OnCloseClick() {
    // Closing early would forfeit the reward: the button only works once the countdown is over.
    engine::AdNetwork& net = engine::AdNetwork::Get();
    // Asks the network afresh, as the button's state dates from the last Refresh.
    if (net.IsShowing() && net.CanClose()) net.Close();
}

void AdOverlay::Refresh() {
    engine::AdNetwork& net = engine::AdNetwork::Get();
    const bool showing = net.IsShowing();
    if (panel && panel->activeSelf() != showing) panel->SetActive(showing);
    if (!showing) {
        shown_ = false;
        return;
    }
    const bool rewarded = net.ShowingFormat() == engine::AdFormat::Rewarded;
    const float left = net.SecondsLeft();
    const bool canClose = net.CanClose();
    if (!shown_) {
        // A new show: its full length is what is left on its first frame.
        shown_ = true;
        // Divisor for the ring: with 30 s in total and 7.5 s left it is filled to 0.25.
        total_ = left;
        lastWhole_ = -1;
        // Set to the opposite of the current value, so that the comparison below must differ and
        // the first frame writes the texts.
        lastCanClose_ = !canClose;
        if (txtPlacement) txtPlacement->text = net.ShowingPlacement();
        if (txtLabel) txtLabel->text = "Advertisement";
    }
    // The ring empties with the countdown and closes again, full, once the view is complete.
    if (imgFill) imgFill->fillAmount = canClose || total_ <= 0.0f ? 1.0f : std::clamp(left / total_, 0.0f, 1.0f);
    // Rounded up, so 4.2 s reads 5 and zero appears only at the end. The small subtraction keeps
    // 5.00005 from reading 6.
    const int whole = static_cast<int>(std::ceil(left - 1e-4f));
    // Strings are rebuilt only when the whole second or the right to close changes, not on every
    // frame.
    if (whole != lastWhole_ || canClose != lastCanClose_) {
        lastWhole_ = whole;
        lastCanClose_ = canClose;
        if (txtCount) txtCount->text = canClose ? "✓" : fmt::format("{}", whole);
        if (txtInfo) {
            if (rewarded)
                txtInfo->text = canClose ? "Reward earned!" : fmt::format("Reward in {} s", whole);
            else
                txtInfo->text = canClose ? "Thanks for watching" : fmt::format("Ad ends in {} s", whole);
        }
        if (txtClose) txtClose->text = canClose ? "Close" : fmt::format("Close in {}", whole);
    }
    if (btnClose) btnClose->interactable = canClose;
}
