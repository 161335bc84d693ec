// The wallet: cash (Gold) and diamonds. Every write is saved at once (as a
// whole number) and announced; the wallet never refuses a value, callers
// check affordability before they spend.
#pragma once
#include <string>

#include "core/Singleton.h"

class CurrencyMgr : public Singleton<CurrencyMgr> {
public:
    void Init();
    void Clear() {}

    double Gold() const { return m_gold; }
    void SetGold(double value);
    double Diamond() const { return m_diamond; }
    void SetDiamond(double value);

    // The saved text of an amount: rounded, halves away from zero, plain digits.
    static std::string FormatWhole(double value);

private:
    double m_gold = 0.0;
    double m_diamond = 0.0;
};
