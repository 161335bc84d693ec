// Loads the game's balance tables once at start-up, before any manager
// initialises. The sign-in and task tables are not loaded, so their maps
// stay empty.
#pragma once
#include "refdata/BaseRefDataMgr.h"

class RefDataMgr : public BaseRefDataMgr<RefDataMgr> {
public:
    // The rows are class-wide; a test reset of the singletons empties them
    // too, so every fresh run loads its own.
    RefDataMgr();

    // units, shop, area, boost, mission, city, ceo, ceoskill, spin, in that order.
    void InitBasic();

    // Empties every record map (test resets).
    static void ClearTables();
};
