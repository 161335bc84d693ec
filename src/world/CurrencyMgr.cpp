#include "world/CurrencyMgr.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string_view>

#include <fmt/format.h>

#include "core/GameEnums.h"
#include "core/LocalSave.h"
#include "core/SavedRange.h"
#include "core/Send.h"
#include "core/Util.h"

namespace {

// What the wallet keeps of a write: an amount beyond the largest finite one
// stops there; a write that is not a number at all leaves the amount as it was.
double Kept(double value, double old) { return std::isnan(value) ? old : SavedRange::Finite(value); }

// The amount's whole-number text, written into `out`. Never "inf" or "nan":
// the saved text must read back as a number.
// A whole amount that fits a 64-bit integer is written as that integer: the
// same digits, without the exact decimal expansion a double's "{:.0f}" works
// out (every landing saves the cash).
void WriteWhole(fmt::memory_buffer& out, double value) {
    const double r = std::isnan(value) ? 0.0 : std::round(SavedRange::Finite(value));
    if (std::fabs(r) < 9.0e18)
        fmt::format_to(std::back_inserter(out), "{}", static_cast<int64_t>(r));
    else
        fmt::format_to(std::back_inserter(out), "{:.0f}", r);
}

// Saves the amount's text from a buffer on the stack (even the largest
// amount's 309 digits fit), so a change of the wallet does not allocate.
void SaveWhole(std::string_view key, double value) {
    fmt::memory_buffer text;
    WriteWhole(text, value);
    LocalSave::SetString(key, std::string_view(text.data(), text.size()));
}

}  // namespace

std::string CurrencyMgr::FormatWhole(double value) {
    fmt::memory_buffer text;
    WriteWhole(text, value);
    return fmt::to_string(text);
}

void CurrencyMgr::Init() {
    // Neither amount is ever below 0 in play, nor infinite.
    m_gold = SavedRange::Amount("Gold", "1500");
    m_diamond = SavedRange::Amount("DIAMOND", "0");
}

void CurrencyMgr::SetGold(double value) {
    const double old = m_gold;
    value = Kept(value, old);
    m_gold = value;
    SaveWhole("Gold", value);
    Send::SendMsg(SendType::GoldChange);
    const double change = value - old;
    Send::Post(SendType::MissionValueAdd, change > 0 ? MissionType::Earn : MissionType::Spend, std::fabs(change),
               int32_t{0});
}

void CurrencyMgr::SetDiamond(double value) {
    value = Kept(value, m_diamond);
    m_diamond = value;
    SaveWhole("DIAMOND", value);
    Send::SendMsg(SendType::DiamondChange);
}
