// The shapes the table parser hands around: a text resource with its name,
// one parsed row (column name -> cell text) and a parsed table (row key ->
// row, in file order).
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A text resource as the asset loader returns it: its name (the last path
// segment, "area" for "refdata/area") and its whole text.
struct TextAsset {
    std::string name;
    std::string text;
};

// Column name -> trimmed cell text.
using TableRow = std::map<std::string, std::string, std::less<>>;

// Rows under the raw (untrimmed) text of their first cell, in file order.
class ParsedTable {
public:
    // False (and nothing stored) when the key is already present.
    bool Add(std::string key, TableRow row) {
        if (index_.count(key)) return false;
        index_.emplace(key, rows_.size());
        rows_.emplace_back(std::move(key), std::move(row));
        return true;
    }
    const TableRow* Find(std::string_view key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &rows_[it->second].second;
    }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const std::vector<std::pair<std::string, TableRow>>& rows() const { return rows_; }

private:
    std::vector<std::pair<std::string, TableRow>> rows_;
    std::map<std::string, std::size_t, std::less<>> index_;
};
