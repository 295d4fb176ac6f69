/*
 * Passes web addresses to an installed opener and picks the host out of an address. Open asks
 * IsWebAddress first, so the opener never gets another scheme, and it returns false until
 * SetOpener has installed one.
 */
#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"
#include "platform/services/IWebView.h"

namespace Platform {

namespace {
Engine::Static<SystemBrowser::Opener> s_opener;
}

void SystemBrowser::SetOpener(Opener opener) {
    s_opener = std::move(opener);
}

bool SystemBrowser::IsWebAddress(const std::string& url) {
    // Only web addresses leave the app: other schemes (file:, intent:, javascript:) could open
    // local files or run code.
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

std::string SystemBrowser::HostOf(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    const size_t begin = scheme + 3;
    size_t end = url.find_first_of("/?#", begin);
    if (end == std::string::npos) end = url.size();
    std::string host = url.substr(begin, end - begin);
    // Cutting after the last '@' leaves only the host when the credentials hold an '@' themselves:
    // "a@b@host" becomes "host".
    if (const size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
    return host;
}

bool SystemBrowser::Open(const std::string& url) {
    if (!IsWebAddress(url)) return false;
    if (!s_opener.Get()) return false;
    return s_opener.Get()(url);
}

}  // namespace Platform
