#pragma once

#include <chrono>
#include <string>
#include <variant>
#include <vector>

namespace Gpp::Encoder {

// One entry of a list of id ranges keyed by a small number and a type (publisher
// restrictions: key = purpose id, type = restriction type, ids = vendor ids).
struct RangeEntry {
    int Key = 0;
    int Type = 0;
    std::vector<int> Ids;

    friend bool operator==(const RangeEntry&, const RangeEntry&) = default;
};

// A point in time as the consent string's date fields hold it.
using Datetime = std::chrono::system_clock::time_point;

// The value of any field: boolean, fixed integer, datetime, fixed string, bitfield (one bool
// per bit), id list (ranges) or list of range entries.
using FieldValue =
    std::variant<bool, int, Datetime, std::string, std::vector<bool>, std::vector<int>, std::vector<RangeEntry>>;

// A short text form of a value, for error texts ("Invalid value '1'").
std::string ToString(const FieldValue& value);

}  // namespace Gpp::Encoder
