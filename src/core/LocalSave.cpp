#include "core/LocalSave.h"

engine::PreferenceStore& LocalSave::S() {
    if (!store_) {
        // Nothing set a store (a tool or test): keep values in memory for the run.
        static engine::PreferenceStore fallback = engine::PreferenceStore::InMemory();
        store_ = &fallback;
    }
    return *store_;
}
