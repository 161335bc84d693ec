/*
 * Measures the time away from a saved timestamp and offers income for it. Init loads the stamp and
 * opens the gate that OnPause and Update check; after that, leaving, resuming and the running
 * clock each move the stamp forward. A resume, or a long gap seen by Update, goes through
 * CountOffTime to OpenOfflineWindow.
 */
#include "progression/OfflineMgr.h"

#include <algorithm>
#include <charconv>
#include <string>

#include <fmt/format.h>

#include "core/GameEnums.h"
#include "core/LocalSave.h"
#include "core/TimeMgr.h"
#include "core/Util.h"
#include "platform/log/Log.h"
#include "progression/CEOMgr.h"
#include "ui/WindowMgr.h"
#include "world/WorldMgr.h"

void OfflineMgr::Init() {
    const std::string text = LocalSave::GetString(OFFLINE_DATE_KEY, "0");
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check catches text that merely starts as an integer: "12.5" stops at the point, is
    // read again as a double and becomes 12.
    if (ec != std::errc() || end != text.data() + text.size()) {
        // Not a plain integer: the tolerant reader decides (0 and an error line when unreadable).
        double d = 0.0;
        Util::TryDoubleParse(text, d);
        value = static_cast<int64_t>(d);
    }
    m_offlineDate = value;
    hasInit = true;
}

void OfflineMgr::SetOfflineDate(int64_t value) {
    m_offlineDate = value;
    LocalSave::SetString(OFFLINE_DATE_KEY, fmt::format("{}", value));
}

int64_t OfflineMgr::CountOffTime() const {
    const int64_t now = TimeMgr::GetTimeStamp(true);
    const int64_t raw = m_offlineDate == 0 ? 0 : now - m_offlineDate;
    // The AwayTime addition counts minutes; the cap is taken in single precision, truncated.
    const float addition = CEOMgr::Instance().GetTypeAddition(CEOSkillType::AwayTime);
    // With maxOffTime 300 and an addition of 2, the cap is 300 + 2 * 60 = 420 seconds.
    const auto cap = static_cast<int64_t>(static_cast<float>(maxOffTime) + addition * 60.0f);
    // A clock set back makes the raw time negative; it passes through here and stays below the
    // threshold in OnPause.
    return std::min(raw, cap);
}

void OfflineMgr::OnPause(bool pause) {
    // A pause before Init would overwrite the saved stamp before it had been read.
    if (!hasInit) return;
    if (pause) {
        SetOfflineDate(TimeMgr::GetTimeStamp(true));
        return;
    }
    // Must be measured before the new stamp is set, or the time away would come out as 0.
    const int64_t off = CountOffTime();
    engine::Log::Info(fmt::format("OffTime :{}", off));
    // Stamped on every resume too, so a clock moved backwards starts over from now.
    SetOfflineDate(TimeMgr::GetTimeStamp(true));
    if (off >= showWindowTime) OpenOfflineWindow(off);
}

void OfflineMgr::Update() {
    if (!hasInit) return;
    const int64_t now = TimeMgr::GetTimeStamp(true);
    // Update runs per frame, so this keeps the save to one per second.
    if (now == m_offlineDate) return;
    if (m_offlineDate != 0 && now - m_offlineDate >= showWindowTime) {
        OnPause(false);
        return;
    }
    SetOfflineDate(now);
}

double OfflineMgr::OfflineReward(int64_t seconds) {
    double reward = WorldMgr::Instance().UnboostedSecondIncome() * static_cast<double>(seconds);
    // An addition of 0.5 means half as much again: 120 seconds at 10 per second give 1200, raised
    // to 1800.
    reward *= 1.0 + CEOMgr::Instance().GetTypeAddition(CEOSkillType::AwayProfit);
    return reward;
}

void OfflineMgr::OpenOfflineWindow(int64_t seconds) {
    // An installed window is called whatever the reward is; the check for an offer above 0 applies
    // to opening by name.
    if (auto& open = OpenWindowHook()) {
        open(seconds);
        return;
    }
    if (OfflineReward(seconds) <= 0.0) return;
    WindowMgr::Instance().OpenWindow(OFFLINE_WINDOW_NAME);
}
