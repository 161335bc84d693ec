// The daily sign-in: one claim per local calendar day, walking the sign-in
// rows day by day (missed days do not reset the count). The claim count is
// also the counter of sign-in tasks. Dormant in the running game: its table
// is not loaded and no screen opens it.
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "progression/SignInfo.h"

class SignMgr : public Singleton<SignMgr> {
public:
    static constexpr const char* LAST_SIGNED_TIME_KEY = "LastSignedTime";

    // Days since the last claim, then one SignInfo per sign-in row (each computes its state).
    void Init();
    void Clear() {}

    // Recomputes the days since the last claim and every row's state.
    void RefreshList();
    // RefreshList(), then whether some row can be claimed.
    bool HasCanSign();
    SignInfo* GetSignInfo(int day) const;
    // Claims `day` when it is claimable: one more claim, today as the last
    // claim, the row's reward in cash. An unknown day logs "signInfo is null:" + day.
    void TrySign(int day);

    // Claims so far, under the key "SignInDay". Setting it saves, then posts
    // TaskValueChange [SignInDay] and SignDayChange [new count].
    int SignDay() const;
    void SetSignDay(int value);

    // The local date of the last claim as date-time text ("12/24/2026 12:00:00 AM");
    // yesterday's when nothing is saved, so a new player can claim at once.
    std::string LastSignedTime() const;
    void SetLastSignedTime(const std::string& value);

    // Today's local calendar date, from the device clock.
    static std::chrono::sys_days Today();
    // The text form of a date at midnight, and back (nothing when it is not such a text).
    static std::string DateText(std::chrono::sys_days date);
    static std::optional<std::chrono::sys_days> ParseDateText(std::string_view text);

    std::vector<std::unique_ptr<SignInfo>> signInfoList;
    // Whole days from the last claim's date to today's; 0 or less means no claim today.
    int dayInterval = 0;

private:
    void RefreshInterval();
};
