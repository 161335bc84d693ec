/*
 * Gives record classes typed access to the row being read. LoadByLine() points a static at that
 * row, the getters look cells up through it, and ClearData() drops it once the record is loaded.
 * Since all records share that pointer, only one can load at a time.
 */
#include "refdata/RefBase.h"

#include <cctype>
#include <cmath>

using engine::Log;

bool RefBase::LoadByLine(const TableRow& _value, int _line) {
    // Keeps the address, not a copy, so the row must stay alive until ClearData().
    lineValue = &_value;
    line = _line;
    m_failure.clear();
    return true;
}

const std::string* RefBase::Cell(std::string_view key) const {
    if (!lineValue) return nullptr;
    auto it = lineValue->find(key);
    return it == lineValue->end() ? nullptr : &it->second;
}

// The row number is the loader's counter over parsed rows, so it can differ from the line in the
// text when lines were skipped.
void RefBase::LogCellError(std::string_view key, std::string_view cell) const {
    Log::Error(fmt::format("表\"{0}\"：第{1}行第{2}列数据填写错误: {3}", ClassName(), line, key, cell));
}

// An absent column is logged, while an empty or unreadable cell gives 0 without a message.
int RefBase::GetInt(std::string_view key) const {
    const std::string* cell = Cell(key);
    if (!cell) {
        LogCellError(key, "");
        return 0;
    }
    if (cell->empty()) return 0;
    return Util::ParseInt(*cell).value_or(0);
}

float RefBase::GetFloat(std::string_view key) const {
    const std::string* cell = Cell(key);
    if (!cell) {
        LogCellError(key, "");
        return 0.0f;
    }
    if (cell->empty()) return 0.0f;
    const auto v = Util::ParseDouble(*cell);
    if (!v) return 0.0f;
    const float f = static_cast<float>(*v);
    // A value beyond the float range does not parse as a float.
    return std::isinf(f) ? 0.0f : f;
}

// Accepts only the two words, in any letter case: " TRUE " gives true, but "1" is logged and gives
// false.
bool RefBase::GetBool(std::string_view key) const {
    const std::string* cell = Cell(key);
    if (!cell) {
        LogCellError(key, "");
        return false;
    }
    if (cell->empty()) return false;
    std::string_view word = *cell;
    while (!word.empty() && std::isspace(static_cast<unsigned char>(word.front()))) word.remove_prefix(1);
    while (!word.empty() && std::isspace(static_cast<unsigned char>(word.back()))) word.remove_suffix(1);
    std::string lower(word);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true") return true;
    if (lower == "false") return false;
    LogCellError(key, *cell);
    return false;
}

std::string RefBase::GetString(std::string_view key) const {
    const std::string* cell = Cell(key);
    if (!cell) {
        LogCellError(key, "");
        return {};
    }
    return *cell;
}
