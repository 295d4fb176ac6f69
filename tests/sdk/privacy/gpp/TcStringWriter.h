#pragma once

// Writes TCF version 2 strings field by field as text bits ("0"/"1"), then base64url, the way
// the format documents them. Independent of the decoder, so tests check it against the layout
// rather than against itself. Header-only: the benchmark uses it too.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace TcfTest {

class TcStringWriter {
public:
    TcStringWriter& Int(uint64_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) _bits += ((value >> i) & 1) ? '1' : '0';
        return *this;
    }
    TcStringWriter& Bool(bool value) { return Int(value ? 1 : 0, 1); }
    // 6 bits a letter, 'A' = 0.
    TcStringWriter& Letters(const std::string& text) {
        for (char c : text) Int(static_cast<uint64_t>(c - 'A'), 6);
        return *this;
    }
    // `count` flags, those listed (numbered from 1) set.
    TcStringWriter& Flags(int count, const std::vector<int>& set) {
        std::string flags(static_cast<size_t>(count), '0');
        for (int n : set) flags[static_cast<size_t>(n - 1)] = '1';
        _bits += flags;
        return *this;
    }
    // A fixed integer range: entries of {start, end} (end == start writes a single id).
    TcStringWriter& Range(const std::vector<std::pair<int, int>>& entries) {
        Int(entries.size(), 12);
        for (auto [start, end] : entries) {
            Bool(start != end);
            Int(static_cast<uint64_t>(start), 16);
            if (start != end) Int(static_cast<uint64_t>(end), 16);
        }
        return *this;
    }
    // Vendors as a bitfield of maxId bits.
    TcStringWriter& VendorBitfield(int maxId, const std::vector<int>& ids) {
        Int(static_cast<uint64_t>(maxId), 16).Bool(false);
        return Flags(maxId, ids);
    }
    TcStringWriter& VendorRanges(int maxId, const std::vector<std::pair<int, int>>& entries) {
        Int(static_cast<uint64_t>(maxId), 16).Bool(true);
        return Range(entries);
    }
    TcStringWriter& Raw(const std::string& bits) {
        _bits += bits;
        return *this;
    }

    const std::string& Bits() const { return _bits; }
    // Base64url of the bits, the last character filled with 0 bits.
    std::string Encoded() const {
        static const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        std::string text;
        for (size_t i = 0; i < _bits.size(); i += 6) {
            int v = 0;
            for (size_t k = 0; k < 6; ++k) v = v * 2 + (i + k < _bits.size() && _bits[i + k] == '1' ? 1 : 0);
            text += kAlphabet[v];
        }
        return text;
    }

private:
    std::string _bits;
};

// The core fields up to and including the publisher country code, with the values tests use
// unless they say otherwise.
struct CoreHeader {
    int Version = 2;
    uint64_t CreatedDeciseconds = 16'500'000'000;  // 2022-04-15 UTC
    uint64_t LastUpdatedDeciseconds = 16'500'000'123;
    int CmpId = 300;
    int CmpVersion = 7;
    int ConsentScreen = 3;
    std::string ConsentLanguage = "FR";
    int VendorListVersion = 142;
    int PolicyVersion = 4;
    bool IsServiceSpecific = true;
    bool UseNonStandardStacks = false;
    std::vector<int> SpecialFeatureOptins{1};
    std::vector<int> PurposeConsents{1, 3};
    std::vector<int> PurposeLegitimateInterests{2, 7, 24};
    bool PurposeOneTreatment = true;
    std::string PublisherCountryCode = "DE";

    TcStringWriter Write() const {
        TcStringWriter w;
        w.Int(static_cast<uint64_t>(Version), 6)
            .Int(CreatedDeciseconds, 36)
            .Int(LastUpdatedDeciseconds, 36)
            .Int(static_cast<uint64_t>(CmpId), 12)
            .Int(static_cast<uint64_t>(CmpVersion), 12)
            .Int(static_cast<uint64_t>(ConsentScreen), 6)
            .Letters(ConsentLanguage)
            .Int(static_cast<uint64_t>(VendorListVersion), 12)
            .Int(static_cast<uint64_t>(PolicyVersion), 6)
            .Bool(IsServiceSpecific)
            .Bool(UseNonStandardStacks)
            .Flags(12, SpecialFeatureOptins)
            .Flags(24, PurposeConsents)
            .Flags(24, PurposeLegitimateInterests)
            .Bool(PurposeOneTreatment)
            .Letters(PublisherCountryCode);
        return w;
    }
};

}  // namespace TcfTest
