#include "platform/sim/SimDeepLinkSource.h"

namespace Engine {

void SimDeepLinkSource::Deliver(const std::string& url) {
    _urlOpened.Invoke(url);
}

IDeepLinkSource& CurrentDeepLinkSource() {
    return World::Current().Module<SimDeepLinkSource>();
}

}  // namespace Engine
