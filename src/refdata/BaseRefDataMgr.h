// Loads one table resource ("refdata/<name>") into a record map through the
// asset loader. The loader of this game completes at once, so LoadGeneric
// returns with the map filled (or empty when the resource is missing).
#pragma once
#include <optional>
#include <string>

#include <fmt/format.h>

#include "core/LocalAssetMgr.h"
#include "core/Singleton.h"
#include "platform/log/Log.h"
#include "platform/tween/Routine.h"
#include "refdata/D2TableMgr.h"
#include "refdata/RefMap.h"

template <class T>
class BaseRefDataMgr : public Singleton<T> {
public:
    // Loads started and not yet finished.
    static inline int pendings = 0;

    template <class TKey, class TValue>
    static void LoadGeneric(RefMap<TKey, TValue>& _table) {
        ++pendings;
        const std::string name = D2TableMgr::TableName(TValue::kClassName);
        engine::Log::Info(fmt::format("LoadTable:<{0}> start ...", name));
        LocalAssetMgr::Instance().Load_RefData(name, [&](const std::optional<std::string>& text) {
            ParsedTable parsed;
            if (text) {
                const TextAsset asset{name, *text};
                parsed = D2TableMgr::LoadTable(&asset);
            } else {
                parsed = D2TableMgr::LoadTable(nullptr);
            }
            if (D2TableMgr::LoadByTable(_table, parsed)) --pendings;
        });
    }

    // The step-wise form: loads, then waits a frame at a time while any load
    // is still pending. Hand it to the routine runner.
    template <class TKey, class TValue>
    static engine::Routine Co_LoadGeneric(RefMap<TKey, TValue>& _table) {
        LoadGeneric(_table);
        while (pendings >= 1) co_await engine::NextFrame{};
    }

protected:
    BaseRefDataMgr() = default;
};
