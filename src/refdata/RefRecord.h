// What every concrete table record shares: its class-wide map `cacheMap`
// (key -> record, file order) and the lookup that logs a missing key.
#pragma once
#include <string_view>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "refdata/RefBase.h"
#include "refdata/RefMap.h"

template <class T>
class RefRecord : public RefBase {
public:
    // The loaded rows of this table.
    static inline RefMap<int, T> cacheMap;

    std::string_view ClassName() const override { return T::kClassName; }

protected:
    // The record under `key`; logs "error <class> key:<key>" and gives
    // nullptr when there is none.
    static const T* Lookup(int key) {
        if (const T* found = cacheMap.Find(key)) return found;
        engine::Log::Error(fmt::format("error {0} key:{1}", T::kClassName, key));
        return nullptr;
    }
};
