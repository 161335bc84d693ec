/*
 * Fills and empties the class-wide record maps. Loading leaves out RefSign and RefTask, while
 * clearing covers them too.
 */
#include "refdata/RefDataMgr.h"

#include "refdata/RefTables.h"

RefDataMgr::RefDataMgr() { Singletons::RegisterReset(&RefDataMgr::ClearTables); }

void RefDataMgr::InitBasic() {
    LoadGeneric(RefUnits::cacheMap);
    LoadGeneric(RefShop::cacheMap);
    LoadGeneric(RefArea::cacheMap);
    LoadGeneric(RefBoost::cacheMap);
    LoadGeneric(RefMission::cacheMap);
    LoadGeneric(RefCity::cacheMap);
    LoadGeneric(RefCEO::cacheMap);
    LoadGeneric(RefCEOSkill::cacheMap);
    LoadGeneric(RefSpin::cacheMap);
}

// Destroys the records themselves, so a pointer taken from GetRef before this call must not be
// used after it.
void RefDataMgr::ClearTables() {
    RefUnits::cacheMap.clear();
    RefShop::cacheMap.clear();
    RefArea::cacheMap.clear();
    RefBoost::cacheMap.clear();
    RefMission::cacheMap.clear();
    RefCity::cacheMap.clear();
    RefCEO::cacheMap.clear();
    RefCEOSkill::cacheMap.clear();
    RefSpin::cacheMap.clear();
    RefSign::cacheMap.clear();
    RefTask::cacheMap.clear();
}
