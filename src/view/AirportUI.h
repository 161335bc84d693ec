// The panel over an airport: a buy button with the price while it is for
// sale; once owned, its level, its gain per arrival, the upgrade button with
// the price, the info button and, at the top level, the prestige reset button
// or the "max" marker. Redrawn from the model on every Refresh; a number is
// formatted again only when it changed.
#pragma once
#include "core/NumberText.h"

class AirportInfo;
namespace engine {
class Button;
class GameObject;
class Image;
class Shadow;
class Text;
}  // namespace engine

class AirportUI {
public:
    // The upgrade button's text once the airport is at the top level.
    static constexpr const char* TOP_LEVEL_TEXT = "Top level";

    AirportUI(engine::GameObject* _itemGO, AirportInfo* _info);
    AirportUI(const AirportUI&) = delete;
    AirportUI& operator=(const AirportUI&) = delete;

    void Refresh();
    void EnableAirportUI(bool enable);

    void TryUnlock();
    void TryUpgrade();
    void OpenInfo();
    void OnUpgradePrestige();

    engine::GameObject* itemGO = nullptr;
    AirportInfo* info = nullptr;
    engine::GameObject* unlockGO = nullptr;
    engine::GameObject* waitUnlockGO = nullptr;
    engine::GameObject* max = nullptr;
    engine::Button* btnUpgrade = nullptr;
    engine::Image* imgUpgrade = nullptr;
    engine::Shadow* shaUpgrade = nullptr;
    engine::Text* txtLevel = nullptr;
    engine::Image* imgPrestige = nullptr;
    engine::Button* btnInfo = nullptr;
    engine::Button* btnReset = nullptr;
    engine::Text* txtGain = nullptr;
    engine::Text* txtCost = nullptr;
    engine::Button* btnUnlock = nullptr;
    engine::Image* imgUnlock = nullptr;
    engine::Shadow* shaUnlock = nullptr;
    engine::Text* txtUnlockCost = nullptr;

private:
    NumberText m_unlockCost;
    NumberText m_cost;
    NumberText m_gain;
};
