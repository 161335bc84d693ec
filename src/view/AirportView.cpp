/*
 * Drives one airport's scene object from its AirportInfo. The constructor finds the parts, brings
 * them up to date and subscribes to the model's gain, refresh, upgrade and unlock events, which
 * from then on trigger the redraws and effects. Refresh derives all visibility from the unlock
 * state and passes on to the panel and the level model. Taps arrive through the TriggerProxy and
 * toggle the clear pop-up, whose tween and auto-hide timer have to be stopped together.
 */
#include "view/AirportView.h"

#include <algorithm>
#include <string>

#include "core/GameEnums.h"
#include "core/Send.h"
#include "core/Util.h"
#include "platform/tween/DelayedCall.h"
#include "routes/TriggerProxy.h"
#include "view/AirportUI.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "view/CameraMgr.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/WorldText.h"
#include "view/FlightEffects.h"
#include "view/FxGainProxy.h"
#include "world/AirportInfo.h"
#include "world/CurrencyMgr.h"

using engine::GameObject;
using engine::Transform;

namespace {
GameObject* Child(GameObject* root, std::string_view path) { return root ? root->Find(path) : nullptr; }
template <class T>
T* ComponentAt(GameObject* root, std::string_view path) {
    GameObject* go = Child(root, path);
    return go ? go->GetComponent<T>() : nullptr;
}
Transform* TransformAt(GameObject* root, std::string_view path) {
    GameObject* go = Child(root, path);
    return go ? &go->transform() : nullptr;
}
void Show(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

AirportView::AirportView(GameObject* go, AirportInfo* info) : itemGO(go), m_info(info) {
    newGO = Child(go, "New");
    txtNum = ComponentAt<engine::WorldText>(go, "txtNum/txtNum");
    upgradeFX = ComponentAt<engine::ParticleSystem>(go, "FxUpgrade");
    gainPoint = TransformAt(go, "GainPoint");
    gainFX = ComponentAt<engine::ParticleSystem>(go, "FxGain");
    clickFX = ComponentAt<engine::ParticleSystem>(go, "FxClick");
    clearUI = TransformAt(go, "close");
    tip = Child(go, "Tips");
    modelRoot = TransformAt(go, "airport");
    airportBase = Child(go, "airport_base");
    airportUIRoot = Child(go, "UI");
    if (txtNum) txtNum->text = std::to_string(m_info->airportIndex);
    if (airportUIRoot) airportUI = std::make_unique<AirportUI>(airportUIRoot, m_info);

    Refresh();
    ChooseModel();
    // The pop-up must start inactive, because OnAirportClick reads its active flag to choose
    // between showing and hiding.
    HideClear();

    if (auto* btn = ComponentAt<engine::Button>(go, "close/Image/btnClear")) btn->AddListener([this] { OnClearClick(); });
    triggerProxy = Util::AddMissingComponent<TriggerProxy>(go);
    if (triggerProxy) triggerProxy->triggerClick.Add([this] { OnAirportClick(); });
    // The subscriptions capture this and are not removed here, so the view has to live as long as
    // the model can raise these events.
    m_info->showGainAction.Add([this](double gain) { ShowGain(gain); });
    m_info->refreshAction.Add([this] { Refresh(); });
    m_info->upgradeFXAction.Add([this] { UpgradeFX(); });
    m_info->unlockAction.Add([this] { Unlock(); });
}

// Defined here, where AirportUI is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
AirportView::~AirportView() = default;

bool AirportView::CheckIndex(int index) const { return index == m_info->airportIndex; }

void AirportView::Refresh() {
    const UnlockState state = m_info->State();
    Show(itemGO, state != UnlockState::Lock);
    Show(newGO, state == UnlockState::Unlock && m_info->IsNew());
    // The hint compares with the cost at the current level, as the lot's button shows.
    Show(tip, state == UnlockState::WaitToUnlock && CurrencyMgr::Instance().Gold() >= m_info->GetUpgradeCost());
    Show(airportBase, state == UnlockState::WaitToUnlock);
    if (modelRoot) Show(modelRoot->gameObject(), state == UnlockState::Unlock);
    if (airportUI) airportUI->Refresh();
    ChooseModel();
}

// Integer division groups the levels by five: 4 gives 0, 5 gives 1, 12 gives 2, and 20 or more
// gives 4.
int AirportView::ModelOf(int level) { return level < 25 ? std::min(level / 5, 4) : 4; }

void AirportView::ChooseModel() {
    const int model = ModelOf(m_info->Level());
    // The effect plays when the model changes, for example from level 4 to 5, not on every level.
    // The initial -1 keeps it silent on the first call.
    if (lastModel != -1 && lastModel != model && upgradeFX) upgradeFX->Play();
    lastModel = model;
    if (!modelRoot) return;
    // Child order under the root is model order: level 12 leaves only child 2 active.
    for (int i = 0; i < modelRoot->childCount(); ++i) modelRoot->GetChild(i)->gameObject()->SetActive(i == model);
}

void AirportView::EnableAirportUI(bool enable) {
    if (airportUI) airportUI->EnableAirportUI(enable);
}

void AirportView::ShowGain(double gain) {
    // The label may be unavailable; the particle effect below plays regardless.
    FxGainProxy* label = FlightEffects::GainLabel();
    if (label && gainPoint) {
        label->transform().SetPosition(gainPoint->position());
        label->SetData(gain);
    }
    if (gainFX) gainFX->Play();
}

void AirportView::UpgradeFX() {
    // Plays the click effect; upgradeFX belongs to ChooseModel and a change of model.
    if (clickFX) clickFX->Play();
}

void AirportView::Unlock() {
    if (auto* anim = itemGO ? itemGO->GetComponent<engine::Animator>() : nullptr) anim->SetTrigger("Unlock");
}

void AirportView::HideClear() {
    if (clearUI) clearUI->gameObject()->SetActive(false);
}

void AirportView::OnAirportClick() {
    if (!clearUI || CameraMgr::Instance().viewType() != ViewType::Line || m_info->State() != UnlockState::Unlock) return;
    Transform& pop = *clearUI;
    engine::DOKill(pop);
    // A timer left from an earlier tap would close a newly opened pop-up too soon. Open at 0 s,
    // hide at 1 s, open again at 1.5 s: the first timer would fire at 2 s, after only half a
    // second.
    if (delayDisableClear.IsValid()) engine::CancelDelayedCall(delayDisableClear);
    delayDisableClear = {};
    if (pop.gameObject()->activeSelf()) {
        // Deactivated only once the shrink has finished, otherwise the animation would not be
        // seen.
        engine::DOScale(pop, 0.0f, 0.2f).OnComplete([this] { HideClear(); });
        return;
    }
    pop.gameObject()->SetActive(true);
    pop.SetLocalScale(engine::Vector3::Zero());
    engine::DOScale(pop, 1.0f, 0.2f);
    // Shrinks but stays active, so the next tap counts as a hide.
    delayDisableClear = engine::DelayedCall(2.0f, [this] {
        // This call has now run, so the handle is cleared and the next tap has nothing to cancel.
        delayDisableClear = {};
        engine::DOKill(*clearUI);
        engine::DOScale(*clearUI, 0.0f, 0.2f);
    });
}

void AirportView::OnClearClick() {
    if (clearUI) {
        Transform& pop = *clearUI;
        engine::DOKill(pop);
        // A short bounce to 1.2 and back, 0.1 s in all. The lambda refers to the Transform itself,
        // not to the local name, so it remains valid after this method returns.
        engine::DOScale(pop, 1.2f, 0.05f).OnComplete([&pop] { engine::DOScale(pop, 1.0f, 0.05f); });
    }
    Send::Post(SendType::ClearLine, m_info->areaIndex, m_info->airportIndex);
}
