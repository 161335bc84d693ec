// Keeps one airport's scene object in step with its model: shown by unlock
// state, the level model picked from the level, the badges, the effects and
// the clear-routes pop-up.
#pragma once
#include <functional>
#include <memory>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/RoutineRunner.h"

class AirportInfo;
class AirportUI;
class TriggerProxy;
namespace engine {
class ParticleSystem;
class WorldText;
class Animator;
}  // namespace engine

class AirportView {
public:
    AirportView(engine::GameObject* go, AirportInfo* info);
    ~AirportView();
    AirportView(const AirportView&) = delete;
    AirportView& operator=(const AirportView&) = delete;

    AirportInfo& info() const { return *m_info; }
    void Refresh();
    bool CheckGO(const engine::GameObject* go) const { return go != nullptr && go == itemGO; }
    bool CheckIndex(int index) const;
    engine::Transform* GetPoint() const { return itemGO ? &itemGO->transform() : nullptr; }
    void EnableAirportUI(bool enable);

    // A completed tap on the airport: toggles the clear-routes pop-up in the
    // route view (the tap relay on the airport object calls this).
    void OnAirportClick();
    void OnClearClick();

    void ShowGain(double gain);
    void UpgradeFX();
    void Unlock();
    // The level model for a level: one per five levels, the fifth from 20 on.
    static int ModelOf(int level);
    int LastModel() const { return lastModel; }

    engine::GameObject* itemGO = nullptr;
    engine::GameObject* newGO = nullptr;
    engine::WorldText* txtNum = nullptr;
    engine::ParticleSystem* upgradeFX = nullptr;
    engine::Transform* gainPoint = nullptr;
    engine::ParticleSystem* gainFX = nullptr;
    engine::ParticleSystem* clickFX = nullptr;
    engine::Transform* clearUI = nullptr;
    engine::GameObject* tip = nullptr;
    engine::Transform* modelRoot = nullptr;
    engine::GameObject* airportBase = nullptr;
    // The tap relay on the airport object.
    TriggerProxy* triggerProxy = nullptr;
    // Root of the airport's world-space panel, and the panel on it.
    engine::GameObject* airportUIRoot = nullptr;
    std::unique_ptr<AirportUI> airportUI;

private:
    void ChooseModel();
    void HideClear();
    AirportInfo* m_info = nullptr;
    int lastModel = -1;
    // The pending auto-hide of the clear pop-up (invalid when none).
    engine::RoutineHandle delayDisableClear;
};
