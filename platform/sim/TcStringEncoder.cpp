/*
 * Builds a consent string by appending fields to one run of bits and turning that run into
 * base64url text. EncodeTcString fixes the order and width of the fields, and BitWriter holds the
 * bits between calls. The fields carry no separators, so one wrong width or a swapped pair would
 * shift everything a reader decodes after it.
 */
#include "platform/sim/TcStringEncoder.h"

#include <algorithm>

namespace Platform {
namespace {

class BitWriter {
public:
    // Writes the highest bit first. Six bits hold at most 63, so 70 is written as 63 and -1 as 0.
    void Int(int64_t value, int bits) {
        const int64_t max = (int64_t{1} << bits) - 1;
        value = std::clamp<int64_t>(value, 0, max);
        for (int i = bits - 1; i >= 0; --i) _bits.push_back(((value >> i) & 1) != 0);
    }
    void Bool(bool v) { _bits.push_back(v); }
    // Two letters, six bits each, A = 0.
    void Letters(const std::string& text) {
        for (size_t i = 0; i < 2; ++i) {
            const char c = i < text.size() ? text[i] : 'A';
            Int(c >= 'A' && c <= 'Z' ? c - 'A' : 0, 6);
        }
    }
    // One bit per id from 1 to width.
    void Bitfield(const std::vector<int>& ids, int width) {
        // Id 1 becomes the first bit. Duplicates set the same bit, and ids outside 1 to width are
        // ignored.
        for (int id = 1; id <= width; ++id) Bool(std::find(ids.begin(), ids.end(), id) != ids.end());
    }
    // Maximum id, the bit-field encoding flag (0), then one bit per vendor up to the maximum.
    void Vendors(const std::vector<int>& ids) {
        int maxId = 0;
        // Ids that do not fit in 16 bits must not set the maximum: {3, 70000} gives 3 and the bits
        // 001. An empty list writes a maximum of 0 and no vendor bits.
        for (int id : ids)
            if (id > 0 && id <= 0xFFFF) maxId = std::max(maxId, id);
        Int(maxId, 16);
        Bool(false);
        Bitfield(ids, maxId);
    }
    // Padding changes the stored bits, so this comes after the last field. Ten bits grow to 16,
    // then to 18, giving three characters.
    std::string Base64Url() {
        while (_bits.size() % 8 != 0) _bits.push_back(false);
        while (_bits.size() % 6 != 0) _bits.push_back(false);
        static constexpr char kAlphabet[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        std::string out;
        out.reserve(_bits.size() / 6);
        for (size_t i = 0; i < _bits.size(); i += 6) {
            int v = 0;
            for (size_t b = 0; b < 6; ++b) v = (v << 1) | (_bits[i + b] ? 1 : 0);
            out.push_back(kAlphabet[v]);
        }
        return out;
    }

private:
    std::vector<bool> _bits;
};

}  // namespace

std::string EncodeTcString(const TcCoreSegment& c) {
    BitWriter w;
    w.Int(2, 6);  // version
    w.Int(c.CreatedDeciseconds, 36);
    w.Int(c.LastUpdatedDeciseconds, 36);
    w.Int(c.CmpId, 12);
    w.Int(c.CmpVersion, 12);
    w.Int(c.ConsentScreen, 6);
    w.Letters(c.ConsentLanguage);
    w.Int(c.VendorListVersion, 12);
    w.Int(c.PolicyVersion, 6);
    w.Bool(c.IsServiceSpecific);
    w.Bool(c.UseNonStandardTexts);
    w.Bitfield(c.SpecialFeatureOptIns, 12);
    w.Bitfield(c.PurposeConsents, 24);
    w.Bitfield(c.PurposeLegitimateInterests, 24);
    w.Bool(c.PurposeOneTreatment);
    w.Letters(c.PublisherCountryCode);
    w.Vendors(c.VendorConsents);
    w.Vendors(c.VendorLegitimateInterests);
    // With both vendor lists empty the total is 259 bits, padded to 264, which makes 44
    // characters.
    w.Int(0, 12);  // no publisher restrictions
    return w.Base64Url();
}

}  // namespace Platform
