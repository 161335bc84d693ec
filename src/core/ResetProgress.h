// Starting over, asked for from the settings: the host carries it out
// between two frames (never inside one): the save store is set aside as a
// backup beside itself, and a new game starts on a fresh store.
#pragma once

class ResetProgress {
public:
    static void Request() { pending_ = true; }
    static bool Pending() { return pending_; }
    static void Clear() { pending_ = false; }

private:
    static inline bool pending_ = false;
};
