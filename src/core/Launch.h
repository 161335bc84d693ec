// The entry component: prepares the process when it is created, loads the
// tables and starts every manager in a fixed order before the first frame,
// then forwards the per-frame, after-frame, focus and quit calls. The pools
// of the flights' effects fill over the frames that follow the first.
#pragma once
#include <cstdint>

#include "core/SingletonMonoBehavior.h"
#include "view/FlightEffects.h"

class Launch : public SingletonMonoBehavior<Launch> {
    AR_COMPONENT(Launch)
public:
    // Replaces the base creation handler: no duplicate check for the entry object.
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void OnApplicationFocus(bool focus);
    void OnApplicationQuit();

private:
    void InitClient();
    void InitLogic();
    void SaveData();

    // The effects' pools fill over the frames after the boot's.
    FlightEffects::PoolWarmer warmer_;
    int64_t bootFrame_ = 0;
};
