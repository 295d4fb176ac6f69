/*
 * Keeps the process-wide table from a remote data type's name to the function that registers its
 * record, and splits a text resource into such names. It also holds the non-template helpers of
 * the field filler: logging a refused field and checking JSON text.
 */
#include "sdk/core/RemoteData.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <map>

#include "platform/json/JsonLimits.h"
#include "sdk/core/Logger.h"

namespace OrvixSDK::Module::RemoteConfig {

namespace Detail {
void ReportFieldError(const RemoteFillSource& source, std::string_view type, std::string_view field,
                      std::string_view why) {
    SdkLog().LogError(source.runtime ? fmt::format("Error during {0} update  on field {1}: {2}", type, field, why)
                                     : fmt::format("Error during {0} update on field {1}: {2}", type, field, why));
}

std::string CheckRemoteJson(std::string_view text) {
    std::string why;
    nlohmann::json parsed = Engine::ParseBoundedJson<nlohmann::json>(std::string(text), &why);
    if (parsed.is_discarded()) return "not JSON: " + (why.empty() ? std::string("malformed") : why);
    return {};
}
}  // namespace Detail

namespace {
std::map<std::string, RemoteDataTypes::RegisterFn, std::less<>>& Registry() {
    // Built on first use, so registrations made during static initialisation work in any file
    // order.
    static std::map<std::string, RemoteDataTypes::RegisterFn, std::less<>> registry;
    return registry;
}
}  // namespace

// Registering a name again replaces the earlier function.
void RemoteDataTypes::RegisterErased(std::string name, RegisterFn fn) { Registry()[std::move(name)] = std::move(fn); }

const RemoteDataTypes::RegisterFn* RemoteDataTypes::Find(std::string_view name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

std::vector<std::string> RemoteDataTypes::ParseList(std::string_view text) {
    std::vector<std::string> names;
    size_t start = 0;
    // Runs one step past the end so that a last line without a break is kept. "A\r\nB" gives A at
    // the \r, nothing at the \n, where i equals start, and B at the end.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            if (i > start) names.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return names;
}

}  // namespace OrvixSDK::Module::RemoteConfig
