/*
 * Turns a field value into short text: std::visit calls the Printer overload for whichever
 * alternative the variant holds, so each alternative needs one.
 */
#include "sdk/privacy/gpp/FieldValue.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace Gpp::Encoder {

std::string ToString(const FieldValue& value) {
    struct Printer {
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(int v) const { return std::to_string(v); }
        std::string operator()(const Datetime& v) const {
            // Dates print as whole tenths of a second since the epoch, cut off rather than
            // rounded: 1,570 ms gives 15.
            const auto ds = std::chrono::duration_cast<std::chrono::milliseconds>(v.time_since_epoch()).count() / 100;
            return std::to_string(ds);
        }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(const std::vector<bool>& v) const {
            std::string text;
            for (bool b : v) text += b ? '1' : '0';
            return text;
        }
        std::string operator()(const std::vector<int>& v) const { return fmt::format("[{}]", fmt::join(v, ",")); }
        std::string operator()(const std::vector<RangeEntry>& v) const {
            std::string text = "[";
            // Doubled braces print as single ones, so key 1, type 0 and ids 2 and 3 give
            // {1,0,[2,3]}; entries follow each other with no separator.
            for (const auto& e : v) text += fmt::format("{{{},{},[{}]}}", e.Key, e.Type, fmt::join(e.Ids, ","));
            return text + "]";
        }
    };
    return std::visit(Printer{}, value);
}

}  // namespace Gpp::Encoder
