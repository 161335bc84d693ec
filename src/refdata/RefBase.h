// Base of every table record: the row counter it came from and the typed
// cell readers that each record's LoadByLine uses on the row being read.
// Readers are lenient: a bad or missing cell gives a default and an error
// line; only enumeration cells can fail a row.
#pragma once
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "core/GameEnums.h"
#include "core/Util.h"
#include "platform/log/Log.h"
#include "refdata/TableText.h"

class RefBase {
public:
    virtual ~RefBase() = default;

    // Row counter of the row this record came from (used in messages).
    int line = 0;

    // The key column; each record class names its own.
    virtual std::string_view GetFirstKeyName() const { return "refbase"; }
    // Reads the record from `_value`. The base keeps the row and the counter;
    // each record class calls it first and then reads its columns. False
    // fails the row (FailureText says why).
    virtual bool LoadByLine(const TableRow& _value, int _line);
    // Name of the record class, for messages ("RefBoost").
    virtual std::string_view ClassName() const { return "RefBase"; }

    const std::string& FailureText() const { return m_failure; }

    // Forgets the row being read.
    static void ClearData() { lineValue = nullptr; }

protected:
    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    bool GetBool(std::string_view key) const;
    std::string GetString(std::string_view key) const;
    // Empty cell: the zero value. Otherwise a value name in any letter case,
    // or a decimal number. A name that matches no value, or a missing
    // column, fails the row (returns false).
    template <class E>
    bool GetEnum(std::string_view key, E& out);

    // The cell of the current row, nullptr when the column is absent.
    const std::string* Cell(std::string_view key) const;
    // 表"<class>"：第<line>行第<column>列数据填写错误: <cell>
    void LogCellError(std::string_view key, std::string_view cell) const;
    void Fail(std::string description) { m_failure = std::move(description); }

private:
    // The row being read; set only while one record loads.
    static inline const TableRow* lineValue = nullptr;
    std::string m_failure;
};

template <class E>
bool RefBase::GetEnum(std::string_view key, E& out) {
    const std::string* cell = Cell(key);
    if (!cell) {
        LogCellError(key, "");
        Fail("Value cannot be null.");
        return false;
    }
    if (cell->empty()) {
        out = E{};
        return true;
    }
    if (auto v = ParseEnum<E>(*cell, true)) {
        out = *v;
        return true;
    }
    if (auto n = Util::ParseInt(*cell)) {
        out = static_cast<E>(*n);
        return true;
    }
    Fail(fmt::format("Requested value '{}' was not found.", *cell));
    return false;
}
