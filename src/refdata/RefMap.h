// The class-wide record map of a table: key -> record, kept in file order.
// A key stored again replaces the record in place, so the order of first
// appearance is what iteration shows. Records are owned here and never move,
// so pointers handed out by Find/GetRef stay valid for the whole run.
#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <utility>
#include <vector>

template <class TKey, class TValue>
class RefMap {
public:
    using Entry = std::pair<TKey, std::unique_ptr<TValue>>;

    TValue* Find(const TKey& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : entries_[it->second].second.get();
    }
    bool Contains(const TKey& key) const { return index_.count(key) != 0; }

    // Stores `value` under `key`, replacing (in place) a record already there.
    void Set(const TKey& key, std::unique_ptr<TValue> value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            entries_[it->second].second = std::move(value);
            return;
        }
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
    }

    void clear() {
        entries_.clear();
        index_.clear();
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // Entries in file order: `for (const auto& [key, ref] : RefBoost::cacheMap)`.
    typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::map<TKey, std::size_t> index_;
};
