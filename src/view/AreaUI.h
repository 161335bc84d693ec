// The panel over an area: its income per second, name and completion while
// owned; its price and a buy button while for sale. Redrawn from the model on
// every Refresh; a number is formatted again only when it changed.
#pragma once
#include "core/NumberText.h"

class AreaInfo;
namespace engine {
class Button;
class GameObject;
class Image;
class Shadow;
class Text;
class Transform;
}  // namespace engine

class AreaUI {
public:
    AreaUI(engine::GameObject* _itemGO, AreaInfo* _info);
    AreaUI(const AreaUI&) = delete;
    AreaUI& operator=(const AreaUI&) = delete;

    void Refresh();
    // Where the camera goes to show this area.
    engine::Transform* GetPoint() const;
    void TryUnlock();
    // Enough cash and a high enough player level.
    bool CheckCanUnlock() const;

    AreaInfo& Info() const { return *m_info; }

    engine::GameObject* itemGO = nullptr;
    engine::GameObject* incomeGO = nullptr;
    engine::Image* imgPercnet = nullptr;
    engine::Text* txtPercent = nullptr;
    engine::Text* txtIncome = nullptr;
    engine::Text* txtWorld = nullptr;
    engine::GameObject* lockGO = nullptr;
    engine::Text* txtCost = nullptr;
    engine::Text* txtLevel = nullptr;
    engine::Button* btnUnlock = nullptr;
    engine::Image* imgUnlock = nullptr;
    engine::Shadow* shaUnlock = nullptr;

private:
    AreaInfo* m_info = nullptr;
    NumberText m_income;
    NumberText m_cost;
};
