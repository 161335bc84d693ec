// What a tween animates: reads its start when the tween starts and writes the
// value for an eased progress. The manager owns timing; a driver owns values.
#pragma once

namespace engine {

class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    // Reads the start value (called once, after the delay). Returns the
    // distance the tween covers, from which speed-based tweens get their duration.
    virtual float Begin() = 0;
    // `t`: eased progress, 0 = start, 1 = end (may overshoot with OutBack);
    // `cycles`: whole changes already added by Incremental loops.
    virtual void Apply(float t, int cycles) = 0;
    virtual void SetLookAhead(float /*ahead*/) {}
};

}  // namespace engine
