#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace OrvixSDK {

// An absolute link taken apart. Links come from outside the application, so parsing accepts
// only well-formed text: printable ASCII, a scheme, valid percent escapes that decode to UTF-8
// without control characters, a port in range, and limits on length and parameter count.
// Anything else is refused as a whole. The parts are data only: never a file path or command.
struct DeepLinkUri {
    static constexpr size_t MaxLength = 4096;
    static constexpr size_t MaxParameters = 100;

    std::string Scheme;    // lower case
    std::string Host;      // lower case; empty when the link has no authority; user info dropped
    int Port = -1;         // -1 when none
    std::string Path;      // decoded
    std::string Query;     // as written, without '?'
    std::string Fragment;  // as written, without '#'
    // The query's parameters, decoded ('+' as a space), in order, repeats kept, empty keys left out.
    std::vector<std::pair<std::string, std::string>> QueryParameters;

    static std::optional<DeepLinkUri> Parse(std::string_view text);
};

}  // namespace OrvixSDK
