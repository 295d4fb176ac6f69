#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/privacy/gpp/DataTypes.h"

namespace Gpp::Encoder {

// A segment's fields by name, in the order they are encoded.
class IFields {
public:
    virtual ~IFields() = default;
    virtual bool ContainsKey(std::string_view name) const = 0;
    // Null when there is no such field.
    virtual AbstractEncodableBitStringDataType* Get(std::string_view name) const = 0;
};

// A segment's fields by name. The segment owns the fields; this set only points at them, in a
// fixed array (a segment has at most a score of fields), so building one allocates nothing.
class EncodableBitStringFields final : public IFields {
public:
    using Entry = std::pair<std::string_view, AbstractEncodableBitStringDataType*>;
    static constexpr size_t kCapacity = 24;

    // Names are static texts (the field-name constants). Replaces a field of the same name.
    void Put(std::string_view name, AbstractEncodableBitStringDataType& field) {
        for (size_t i = 0; i < _count; ++i)
            if (_entries[i].first == name) {
                _entries[i].second = &field;
                return;
            }
        if (_count == kCapacity) throw std::length_error("EncodableBitStringFields: too many fields");
        _entries[_count++] = {name, &field};
    }
    // Puts a segment's own fields: distinct names (its field-name constants), so no search.
    void PutAll(std::span<const std::string_view> names, AbstractEncodableBitStringDataType* const* fields) {
        if (_count + names.size() > kCapacity) throw std::length_error("EncodableBitStringFields: too many fields");
        for (size_t i = 0; i < names.size(); ++i) _entries[_count++] = {names[i], fields[i]};
    }
    bool ContainsKey(std::string_view name) const override { return Get(name) != nullptr; }
    AbstractEncodableBitStringDataType* Get(std::string_view name) const override {
        // Segments look their own names up with the same constants they put: the address
        // matches first, and the text compare is the fallback for names from elsewhere.
        for (size_t i = 0; i < _count; ++i)
            if (_entries[i].first.data() == name.data() && _entries[i].first.size() == name.size())
                return _entries[i].second;
        for (size_t i = 0; i < _count; ++i)
            if (_entries[i].first == name) return _entries[i].second;
        return nullptr;
    }
    // Get, trying the `index`th entry first: a segment walks its names in the order it put them.
    AbstractEncodableBitStringDataType* Get(std::string_view name, size_t index) const {
        if (index < _count && _entries[index].first.data() == name.data() && _entries[index].first.size() == name.size())
            return _entries[index].second;
        return Get(name);
    }
    std::vector<Entry> GetAll() const { return {_entries.begin(), _entries.begin() + static_cast<std::ptrdiff_t>(_count)}; }
    void Reset(const EncodableBitStringFields& other) {
        _entries = other._entries;
        _count = other._count;
    }

private:
    std::array<Entry, kCapacity> _entries{};
    size_t _count = 0;
};

}  // namespace Gpp::Encoder
