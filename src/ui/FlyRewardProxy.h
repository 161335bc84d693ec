// The flying bonus on the main screen: comes in from the side every so often,
// hops between three hover points (swapping sides each hop), and either is
// tapped (it goes and the bonus window opens with its offer) or leaves by
// itself 30 s after it came. One that comes due while the world earns
// nothing stays away, and the next wait starts at the first income. The main
// screen owns it and ticks it.
//
// Its points are in HUD units: one unit is 100 reference pixels from the
// centre of the screen (x right, y up); the depth is kept but not drawn.
#pragma once
#include <array>
#include <functional>
#include <vector>

#include "core/GameEnums.h"
#include "core/MsgArg.h"
#include "platform/math/Vector3.h"
#include "platform/tween/RoutineRunner.h"
#include "platform/tween/Tweener.h"

namespace engine {
class Button;
class GameObject;
class Transform;
}  // namespace engine

class FlyRewardProxy {
public:
    static constexpr float ANIM_TIME = 4.0f;
    static constexpr float Z_POS = 99.0f;
    static constexpr float REWARD_DISAPPEAR_TIME = 30.0f;
    static constexpr float MOVE_IN_TIME = 2.0f;
    static constexpr float HOP_INTERVAL = 7.0f;
    // Reference pixels per HUD unit.
    static constexpr float UNIT = 100.0f;
    // Points of one hop's path.
    static constexpr int HOP_POINTS = 5;

    explicit FlyRewardProxy(engine::GameObject* itemGO);
    ~FlyRewardProxy();
    FlyRewardProxy(const FlyRewardProxy&) = delete;
    FlyRewardProxy& operator=(const FlyRewardProxy&) = delete;

    void OnOpen();
    void OnClose();
    void Update();

    // Where a tap sends the offer. Until the bonus window exists, it is
    // asked for by name and the window framework reports it missing.
    using OpenWindowFn = std::function<void(FlyRewardType type, double reward)>;
    static void SetOpenWindow(OpenWindowFn open) { OpenWindowHook() = std::move(open); }

    void OnRewardClick();

    engine::GameObject* ItemGO() const { return m_itemGO; }
    engine::Transform* Trans() const { return m_trans; }
    // Position in HUD units.
    engine::Vector3 HudPosition() const;

    engine::Button* btnReward = nullptr;
    std::vector<engine::GameObject*> rewardModelList;
    int dir = 1;
    double startTime = 0.0;
    engine::Vector3 offsetPos{0.0f, -1.0f, 0.0f};
    engine::Vector3 spawnPos;
    engine::Vector3 repePos;
    std::array<engine::Vector3, 3> posList;
    bool isRecycle = false;
    double reward = 0.0;
    FlyRewardType curRewardType = FlyRewardType::Coin;

    // The 5-point hop from `start` to `end` (HUD units).
    static std::vector<engine::Vector3> GetMovePath(engine::Vector3 start, engine::Vector3 end, int n = HOP_POINTS);
    // The same into `path` (its storage kept).
    static void GetMovePath(engine::Vector3 start, engine::Vector3 end, std::vector<engine::Vector3>& path,
                            int n = HOP_POINTS);

private:
    static OpenWindowFn& OpenWindowHook() {
        static OpenWindowFn hook;
        return hook;
    }
    void OnShowFlyReward(MsgArgs);
    void Reset();
    void ChooseRepePos();
    void RepeMove();
    // Tweens along `hud` (turned into local units in place).
    void MoveAlong(std::vector<engine::Vector3>& hud, float seconds, std::function<void()> done);
    void StopMotion();
    void Hide();
    void SetHudPosition(engine::Vector3 p);

    engine::GameObject* m_itemGO = nullptr;
    engine::Transform* m_trans = nullptr;
    engine::Tweener moveTW;
    engine::Tweener repeTW;
    engine::RoutineHandle coDelay;
    // The current hop's points, kept between hops.
    std::vector<engine::Vector3> m_path;
    bool m_waitIncome = false;  // a pickup came due while nothing earned
    bool m_listening = false;
    int m_clickId = -1;
};
