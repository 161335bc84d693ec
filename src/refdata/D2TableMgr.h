// The two-stage table parser: tab-separated text -> rows of named cells
// (LoadTableByText), then rows -> typed records in a record map
// (LoadByTable). Line 1 is free for a description, line 2 holds the column
// names, data starts on line 3. Problems are logged and skipped; parsing
// never stops the game.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "core/GameEnums.h"
#include "core/Util.h"
#include "platform/log/Log.h"
#include "refdata/RefMap.h"
#include "refdata/TableText.h"

class D2TableMgr {
public:
    // A missing resource (nullptr) gives an empty table.
    static ParsedTable LoadTable(const TextAsset* tableText, int fieldLine = 2, int contentLine = 3);
    static ParsedTable LoadTableByText(std::string_view tableName, std::string_view tableText, int fieldLine = 2,
                                       int contentLine = 3);

    // One record per parsed row, counted from 3; logs
    // "LoadTable:<name> end !!! cnt:N". Always true.
    template <class TKey, class TValue>
    static bool LoadByTable(RefMap<TKey, TValue>& _table, const ParsedTable& parsed);

    // Reads one record and stores it under its key (replacing one already
    // there). False, with `failure` set, when the record fails to read.
    template <class TKey, class TValue>
    static bool LoadGenericLineBySelf(RefMap<TKey, TValue>& _table, const TableRow& _value, int _line,
                                      std::string& failure);

    // "RefArea" -> "area": the class name without "Ref", lower-cased.
    static std::string TableName(std::string_view className);
};

template <class TKey, class TValue>
bool D2TableMgr::LoadByTable(RefMap<TKey, TValue>& _table, const ParsedTable& parsed) {
    const std::string name = TableName(TValue::kClassName);
    int counter = 3;
    for (const auto& [key, row] : parsed.rows()) {
        std::string failure;
        if (!LoadGenericLineBySelf(_table, row, counter, failure)) {
            engine::Log::Error(failure);
            engine::Log::Error(fmt::format("{0}表第{1}行解析错误 字段填写错误或是枚举不存在或是存在空行", name, counter));
        }
        ++counter;
    }
    engine::Log::Info(fmt::format("LoadTable:<{0}> end !!! cnt:{1}", name, _table.size()));
    return true;
}

template <class TKey, class TValue>
bool D2TableMgr::LoadGenericLineBySelf(RefMap<TKey, TValue>& _table, const TableRow& _value, int _line,
                                       std::string& failure) {
    auto record = std::make_unique<TValue>();
    auto cell = _value.find(record->GetFirstKeyName());
    const std::string* keyText = cell == _value.end() ? nullptr : &cell->second;

    TKey key{};
    if constexpr (std::is_same_v<TKey, std::string>) {
        if (keyText) key = *keyText;
    } else if constexpr (std::is_integral_v<TKey>) {
        if (keyText) key = static_cast<TKey>(Util::ParseInt(*keyText).value_or(0));
    } else if constexpr (std::is_enum_v<TKey>) {
        const auto parsedKey = keyText ? ParseEnum<TKey>(*keyText, true) : std::nullopt;
        if (!parsedKey) {
            failure = fmt::format("Requested value '{}' was not found.", keyText ? *keyText : std::string());
            return false;
        }
        key = *parsedKey;
    }

    const bool ok = record->LoadByLine(_value, _line);
    TValue::ClearData();
    if (!ok) {
        failure = record->FailureText();
        return false;
    }
    _table.Set(key, std::move(record));
    return true;
}
