// The whole world model: one area per row of the area table, the world's
// income per second, and the two five-minute world boosts (double cash,
// double experience per arrival). The bus endpoint for every message that
// changes the world.
//
// AddLine hands a route over: the poster releases its std::unique_ptr into
// the message ([int area, LineProxy*]) and the route's area owns it from then
// on (a route for an area that does not exist is logged and deleted).
#pragma once
#include <functional>
#include <map>
#include <memory>

#include "core/MsgArg.h"
#include "core/SendType.h"
#include "core/Singleton.h"
#include "world/AreaInfo.h"

class WorldMgr : public Singleton<WorldMgr> {
public:
    static constexpr float MAX_BOOST_TIME = 300.0f;
    static constexpr float MAX_BOOST_EXP_TIME = 300.0f;
    // The most cash an advert's gift pays (the flying bonus's cash, a cash
    // slot of the wheel, the level-up's advert reward): this share of the
    // price of the next thing to buy. Worth minutes of income, such a gift
    // would otherwise buy the next airports and the next area outright, and
    // a player taking every advert would race through the first area.
    static constexpr double ADVERT_GIFT_SHARE = 0.15;

    // After the wallet, level, boosts, CEOs and tutorial: builds the world
    // from the area table, computes the income and listens for its messages.
    void Init();
    void Clear();
    // Per frame from the entry component: the two boost timers on frame time.
    void Update();

    const std::map<int, std::unique_ptr<AreaInfo>>& AreaInfoList() const { return areaInfoDic; }
    // The area with that table index, or null.
    AreaInfo* GetArea(int areaIndex) const;
    // The airport with that world-wide number, or null.
    AirportInfo* GetAirportByIndex(int airportIndex) const;
    // Null (and `isSameDir` true) also when the area does not exist.
    LineProxy* GetLineByAirports(int areaIndex, int startIndex, int finishIndex, bool& isSameDir) const;
    int GetUnlockCount() const;

    // What the routes pay per second right now, every boost and CEO bonus
    // included: the figure the top bar shows. Recomputed whenever a route,
    // an airport, a boost or a CEO changes it.
    double SecondIncome() const { return m_secondIncome; }
    // The same without the timed boosts (the shop's boosts, the world's
    // double money), CEO bonuses included: what every reward worth a number
    // of seconds of income pays, so that a boost running now is not paid
    // again over hours of time warp or time away.
    double UnboostedSecondIncome() const { return m_unboostedIncome; }
    // The price of the next thing to buy: the cheapest airport not yet
    // bought in an area the player owns, else the next area not yet bought
    // (whatever its level gate); infinity once everything is bought.
    double NextPurchasePrice() const;
    // `amount` held to ADVERT_GIFT_SHARE of the next purchase's price.
    double AdvertGift(double amount) const;
    bool BoostCoin() const { return m_boostCoin; }
    bool BoostExp() const { return m_boostExp; }
    float BoostTime() const { return static_cast<float>(boostTime); }
    float BoostExpTime() const { return static_cast<float>(boostExpTime); }

private:
    using Method = void (WorldMgr::*)(MsgArgs);
    static void ForEachHandler(const std::function<void(SendType, Method, int)>& fn);
    void RefreshIncome();

    void OnAddLine(MsgArgs args);
    void OnSaveGame(MsgArgs args);
    void OnAirportUnlock(MsgArgs args);
    void OnAirportUpgrade(MsgArgs args);
    void OnOpenBoost(MsgArgs args);
    void OnAreaUnlock(MsgArgs args);
    void OnRefreshIncome(MsgArgs args);
    void OnOpenDoubleGain(MsgArgs args);
    void OnClearLine(MsgArgs args);
    void OnUnlockAll(MsgArgs args);
    void OnGainChange(MsgArgs args);
    // The area a message names; logs the sender's mistake when there is none.
    AreaInfo* AreaOfMessage(int areaIndex, const char* message) const;

    std::map<int, std::unique_ptr<AreaInfo>> areaInfoDic;
    double m_secondIncome = 0.0;
    double m_unboostedIncome = 0.0;
    bool m_boostCoin = false;
    bool m_boostExp = false;
    // Frame times summed in double, so that five minutes of 1/60 s frames
    // end on the 18,000th frame (single precision ends them two frames late).
    double boostTime = 0.0;
    double boostExpTime = 0.0;
};
