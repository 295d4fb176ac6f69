/*
 * Implements the lookup, ordering, events and cleanup behind deep-link data. A service fills the
 * map, sorted if wanted, and then invokes the event, so subscribers receive the object with its
 * new values.
 */
#include "sdk/core/DeepLink.h"

#include <algorithm>

namespace OrvixSDK {

std::string_view DeepLinkTypeName(DeepLinkType type) {
    switch (type) {
        case DeepLinkType::Install:
            return "Install";
        case DeepLinkType::Startup:
            return "Startup";
        case DeepLinkType::Foreground:
            return "Foreground";
    }
    // Reached for a number cast to the enum that matches no enumerator, such as 3.
    return "Unknown";
}

const nlohmann::ordered_json& IDeepLinkData::operator[](const std::string& key) const {
    // One shared null serves every miss, so a lookup never inserts a key.
    static const nlohmann::ordered_json none;
    const DeepLinkDataMap& data = Data();
    auto it = data.find(key);
    return it == data.end() ? none : it->second;
}

void MutableDeepLinkData::Dispose() {
    _activated.Clear();
    _updated.Clear();
    _data.clear();
}

namespace {
// Orders texts ignoring the case of ASCII letters, ties in byte order.
bool KeyLess(const std::string& x, const std::string& y) {
    // "b", "a", "A" sort as "A", "a", "b": case is ignored first, then byte order settles the tie.
    // The unsigned comparison puts non-ASCII bytes after ASCII.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    auto cmp = [&](char p, char q) {
        return static_cast<unsigned char>(lower(p)) < static_cast<unsigned char>(lower(q));
    };
    if (std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), cmp)) return true;
    if (std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end(), cmp)) return false;
    return x < y;
}
}  // namespace

void MutableDeepLinkData::SetAndSortData(DeepLinkDataMap data) {
    // The map's keys are const: sort the entries in a plain list and rebuild it.
    std::vector<std::pair<std::string, nlohmann::ordered_json>> entries;
    entries.reserve(data.size());
    for (auto& [k, v] : data) entries.emplace_back(k, std::move(v));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return KeyLess(a.first, b.first); });
    _data.clear();
    // The ordered map keeps insertion order, so adding sorted entries makes iteration sorted.
    for (auto& [k, v] : entries) _data.emplace(std::move(k), std::move(v));
}

void MutableDeepLinkData::InvokeActivated() {
    // Set before the event so handlers already see IsActivated as true.
    _isActivated = true;
    _activated.Invoke(*this);
}

void MutableDeepLinkData::InvokeUpdated() {
    _updated.Invoke(*this);
}

}  // namespace OrvixSDK
