/*
 * Keeps sign-in progress in two saved values, a claim count and the text of the last claim's date,
 * and derives the rest from them. RefreshInterval() turns the date into dayInterval, which each
 * SignInfo reads back through the singleton together with the count, so the interval is computed
 * before the rows refresh. A claim writes both values, refreshes the claimed row and then pays the
 * reward.
 */
#include "progression/SignMgr.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include <fmt/format.h>

#include "core/GameEnums.h"
#include "core/LocalSave.h"
#include "core/Send.h"
#include "platform/log/Log.h"
#include "platform/time/WallClock.h"
#include "world/CurrencyMgr.h"

using namespace std::chrono;

void SignMgr::Init() {
    RefreshInterval();
    signInfoList.clear();
    for (const auto& [day, ref] : RefSign::cacheMap) {
        signInfoList.push_back(std::make_unique<SignInfo>(ref.get()));
        signInfoList.back()->Refresh();
    }
}

void SignMgr::RefreshList() {
    RefreshInterval();
    for (auto& info : signInfoList) info->Refresh();
}

bool SignMgr::HasCanSign() {
    RefreshList();
    for (const auto& info : signInfoList)
        if (info->signState == SignState::CanSign) return true;
    return false;
}

SignInfo* SignMgr::GetSignInfo(int day) const {
    for (const auto& info : signInfoList)
        if (info->refSign->Day == day) return info.get();
    return nullptr;
}

// Tests the state from the last refresh without recomputing it, so a date change since then counts
// only after RefreshList().
void SignMgr::TrySign(int day) {
    SignInfo* info = GetSignInfo(day);
    if (!info) {
        engine::Log::Error("signInfo is null:" + std::to_string(day));
        return;
    }
    if (info->signState != SignState::CanSign) return;
    // With 3 claims saved, claiming day 4 makes the count 4, so the Refresh() below finds 4 <= 4
    // and marks the row Signed.
    SetSignDay(SignDay() + 1);
    SetLastSignedTime(DateText(Today()));
    // The last claim is now today, so the interval drops to 0 and the next row cannot become
    // claimable until the date changes.
    RefreshInterval();
    info->Refresh();
    // Every sign-in reward is cash, whatever the row's reward type says.
    CurrencyMgr& wallet = CurrencyMgr::Instance();
    wallet.SetGold(wallet.Gold() + info->refSign->RewardNum);
}

int SignMgr::SignDay() const { return LocalSave::GetInt(TaskType::SignInDay, 0); }

void SignMgr::SetSignDay(int value) {
    // Saved before posting, because the task handler re-reads the counter from the save.
    LocalSave::SetInt(TaskType::SignInDay, value);
    Send::Post(SendType::TaskValueChange, TaskType::SignInDay);
    Send::Post(SendType::SignDayChange, value);
}

std::string SignMgr::LastSignedTime() const {
    if (!LocalSave::HasKey(LAST_SIGNED_TIME_KEY)) return DateText(Today() - days{1});
    return LocalSave::GetString(LAST_SIGNED_TIME_KEY);
}

void SignMgr::SetLastSignedTime(const std::string& value) { LocalSave::SetString(LAST_SIGNED_TIME_KEY, value); }

void SignMgr::RefreshInterval() {
    // A text that is no date (written under another locale, edited by hand)
    // counts as yesterday: the player may claim, and the claim rewrites it.
    const sys_days last = ParseDateText(LastSignedTime()).value_or(Today() - days{1});
    // Dates are subtracted, not hours: a claim at 23:50 already gives 1 at 00:10, and a clock set
    // back gives a negative number.
    dayInterval = static_cast<int>((Today() - last).count());
}

sys_days SignMgr::Today() {
    const auto now = static_cast<std::time_t>(std::floor(engine::WallClock::NowSeconds()));
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    return sys_days{year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                    day{static_cast<unsigned>(local.tm_mday)}};
}

std::string SignMgr::DateText(sys_days date) {
    const year_month_day ymd{date};
    return fmt::format("{}/{}/{} 12:00:00 AM", static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                       static_cast<int>(ymd.year()));
}

std::optional<sys_days> SignMgr::ParseDateText(std::string_view text) {
    const std::string s(text);
    int m = 0, d = 0, y = 0;
    char rest[32] = {};
    // Three numbers are enough; whatever follows lands in rest and is ignored.
    if (std::sscanf(s.c_str(), "%d/%d/%d %31[^\n]", &m, &d, &y, rest) < 3) return std::nullopt;
    if (m < 1 || d < 1) return std::nullopt;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    // Rejects dates that do not exist, such as 2/30/2026.
    if (!ymd.ok()) return std::nullopt;
    return sys_days{ymd};
}
