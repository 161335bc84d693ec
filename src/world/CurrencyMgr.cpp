#include "world/CurrencyMgr.h"

#include <cmath>

#include <fmt/format.h>

#include "core/GameEnums.h"
#include "core/LocalSave.h"
#include "core/Send.h"
#include "core/Util.h"

std::string CurrencyMgr::FormatWhole(double value) {
    const double r = std::round(value);
    return fmt::format("{:.0f}", r == 0.0 ? 0.0 : r);
}

void CurrencyMgr::Init() {
    Util::TryDoubleParse(LocalSave::GetString("Gold", "1500"), m_gold);
    Util::TryDoubleParse(LocalSave::GetString("DIAMOND", "0"), m_diamond);
}

void CurrencyMgr::SetGold(double value) {
    const double old = m_gold;
    m_gold = value;
    LocalSave::SetString("Gold", FormatWhole(value));
    Send::SendMsg(SendType::GoldChange);
    const double change = value - old;
    Send::Post(SendType::MissionValueAdd, change > 0 ? MissionType::Earn : MissionType::Spend, std::fabs(change),
               int32_t{0});
}

void CurrencyMgr::SetDiamond(double value) {
    m_diamond = value;
    LocalSave::SetString("DIAMOND", FormatWhole(value));
    Send::SendMsg(SendType::DiamondChange);
}
