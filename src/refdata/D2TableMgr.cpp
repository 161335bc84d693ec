/*
 * Turns tab-separated text into rows of trimmed cells named by the header line, keyed by their
 * first cell. Lines are numbered after zero-length ones are dropped, then each is skipped, taken
 * as the header or read as data. Malformed rows are logged and left out, while data without a
 * header ends the parse with an empty table.
 */
#include "refdata/D2TableMgr.h"

#include <cctype>
#include <vector>

using engine::Log;

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The pieces are views into `s`, whose text must outlive them. Splitting "a,,b" at commas gives
// three pieces, or two with dropEmpty.
std::vector<std::string_view> Split(std::string_view s, char sep, bool dropEmpty) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = s.find(sep, start);
        const std::string_view piece = s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (!dropEmpty || !piece.empty()) parts.push_back(piece);
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

}  // namespace

ParsedTable D2TableMgr::LoadTable(const TextAsset* tableText, int fieldLine, int contentLine) {
    if (!tableText) return {};
    return LoadTableByText(tableText->name, tableText->text, fieldLine, contentLine);
}

ParsedTable D2TableMgr::LoadTableByText(std::string_view tableName, std::string_view tableText, int fieldLine,
                                        int contentLine) {
    ParsedTable result;
    std::vector<std::string> columns;
    bool haveHeader = false;
    // Zero-length pieces go before numbering: an empty line does not count.
    const auto lines = Split(tableText, '\n', true);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const std::string_view piece = lines[i];
        // A line of blanks, or a lone carriage return, is skipped here but has already used up a
        // number, unlike a zero-length line.
        if (Trim(piece).empty()) continue;
        if (n == fieldLine) {
            columns.clear();
            for (auto name : Split(piece, '\t', false)) columns.emplace_back(Trim(name));
            haveHeader = true;
            continue;
        }
        if (n < contentLine) continue;
        // Reached when the header line is blank or does not come before the first data line.
        if (!haveHeader) {
            Log::Error(fmt::format("ParseTable fieldCnt null(fieldLine: {0}), name: {1}", fieldLine, tableName));
            return result;
        }
        const auto cells = Split(piece, '\t', false);
        // A single cell is accepted only when the table has no more than one column.
        if (cells.size() <= 1 && cells.size() < columns.size()) {
            Log::Error(fmt::format("这是一个空行,表:{0} , 行:{1}", tableName, n));
            continue;
        }
        TableRow row;
        // Short rows are padded with empty cells and extra cells are dropped. Padding matters to
        // the record readers, which take an empty cell as a default but log an absent column.
        for (size_t j = 0; j < columns.size(); ++j)
            row[columns[j]] = j < cells.size() ? std::string(Trim(cells[j])) : std::string();
        std::string key(cells.empty() ? std::string_view{} : cells[0]);
        // On a duplicate key the earlier row stays and this one is dropped.
        if (result.Find(key)) {
            Log::Error(fmt::format("An item with the same key has already been added. Key: {0} {1} : 键:{0} , 行:{2}",
                                   key, tableName, n));
            continue;
        }
        result.Add(std::move(key), std::move(row));
    }
    return result;
}

std::string D2TableMgr::TableName(std::string_view className) {
    // Drops the first three characters whatever they are; a name of three or fewer gives an empty
    // string.
    std::string name(className.size() > 3 ? className.substr(3) : std::string_view{});
    // tolower is undefined for negative char values, hence the cast to unsigned char.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}
