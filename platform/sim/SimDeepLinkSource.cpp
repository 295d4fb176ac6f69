/*
 * Announces a delivered link through the link-opened event and leaves the launch link unchanged.
 */
#include "platform/sim/SimDeepLinkSource.h"

namespace Platform {

void SimDeepLinkSource::Deliver(const std::string& url) {
    _urlOpened.Invoke(url);
}

IDeepLinkSource& CurrentDeepLinkSource() {
    return Engine::World::Current().Module<SimDeepLinkSource>();
}

}  // namespace Platform
