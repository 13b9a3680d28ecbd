#pragma once

#include <cstddef>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

/// A map with int keys that keeps insertion order (the level file's order is
/// read: rule entries, targets, obstacle cells). Entries sit in one vector;
/// a side index finds a key in constant time. Setting an existing key
/// replaces its value in place.
template <class V>
class IntMap {
public:
    using Entry = std::pair<int, V>;

    IntMap() = default;
    IntMap(std::initializer_list<Entry> entries) {
        for (const Entry& e : entries) Set(e.first, e.second);
    }

    /// The value of `key`, or null. Valid until the map changes.
    V* Find(int key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* Find(int key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool Contains(int key) const { return index_.count(key) != 0; }

    /// Adds `key` at the end, or replaces its value where it stands.
    V& Set(int key, V value) {
        if (V* existing = Find(key)) {
            *existing = std::move(value);
            return *existing;
        }
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return entries_.back().second;
    }
    /// The value of `key`, added default-made at the end when missing.
    V& operator[](int key) {
        if (V* existing = Find(key)) return *existing;
        return Set(key, V{});
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        entries_.clear();
        index_.clear();
    }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<int, std::size_t> index_;
};

}  // namespace game
