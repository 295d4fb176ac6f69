#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Game {

// A small table from names to values that enumerates in insertion order: the shop's catalogue
// and the owned counts are listed (and saved) in the order their entries were first added.
// Removing an entry keeps the order of the others. Lookups compare names linearly without
// allocating; the tables hold a few dozen toys.
template <class V>
class NamedTable {
public:
    using Entry = std::pair<std::string, V>;

    size_t Count() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    void Clear() { _entries.clear(); }

    const V* Find(std::string_view name) const {
        for (const Entry& e : _entries)
            if (e.first == name) return &e.second;
        return nullptr;
    }
    V* Find(std::string_view name) {
        for (Entry& e : _entries)
            if (e.first == name) return &e.second;
        return nullptr;
    }
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }

    // Adds the entry unless the name is present; returns whether it was added.
    bool TryAdd(std::string_view name, V value) {
        if (Contains(name)) return false;
        _entries.emplace_back(std::string(name), std::move(value));
        return true;
    }
    // Sets the value, appending the entry when the name is new.
    void Set(std::string_view name, V value) {
        if (V* existing = Find(name)) {
            *existing = std::move(value);
            return;
        }
        _entries.emplace_back(std::string(name), std::move(value));
    }
    bool Remove(std::string_view name) {
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if (it->first == name) {
                _entries.erase(it);
                return true;
            }
        }
        return false;
    }

    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

private:
    std::vector<Entry> _entries;
};

}  // namespace Game
