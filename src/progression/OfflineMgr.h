// Cash for the time the game was away: stamps the moment it is left or
// resumed, and keeps the stamp current while the game runs, so that only
// time the world did not run live is measured; measures the capped time away
// on resume and asks the offline window to offer it when it is at least a
// minute.
#pragma once
#include <cstdint>
#include <functional>

#include "core/Singleton.h"

class OfflineMgr : public Singleton<OfflineMgr> {
public:
    static constexpr const char* OFFLINE_DATE_KEY = "OfflineDate";
    static constexpr const char* OFFLINE_WINDOW_NAME = "OfflineWindow";

    // After the CEOs: reads the last stamp; pause and resume calls count from here on.
    void Init();
    void Clear() { hasInit = false; }

    // true when the game is left, false when it comes back.
    void OnPause(bool pause = true);
    // Per frame while the game runs (in the background too): the stamp
    // follows the clock once a second, so a killed game pays only the time it
    // was really closed and time played live is never offered again. A jump
    // of a minute or more between two frames is time the process did not run
    // (a laptop asleep, a stopped process): it is settled once, as a resume.
    void Update();
    // The paid time away in seconds: now minus the stamp (0 when never
    // stamped), at most the cap that the AwayTime skills lengthen by minutes.
    int64_t CountOffTime() const;

    int64_t OfflineDate() const { return m_offlineDate; }
    // Saved at once.
    void SetOfflineDate(int64_t value);

    // The offline window's offer for `seconds` away: income per second times
    // the seconds, raised by the AwayProfit skills.
    static double OfflineReward(int64_t seconds);

    // OfflineWindow.OpenWindow(seconds): the offline window installs itself
    // here. Until it does, the window is asked for by name when the offer is
    // above 0 (and the window framework reports what it cannot build).
    static void SetOpenWindow(std::function<void(int64_t)> open) { OpenWindowHook() = std::move(open); }
    static void OpenOfflineWindow(int64_t seconds);

    bool hasInit = false;
    int maxOffTime = 300;
    int showWindowTime = 60;

private:
    static std::function<void(int64_t)>& OpenWindowHook() {
        static std::function<void(int64_t)> f;
        return f;
    }
    int64_t m_offlineDate = 0;
};
