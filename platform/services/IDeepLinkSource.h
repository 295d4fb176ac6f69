#pragma once

#include <string>

#include "platform/engine/Event.h"

namespace Platform {

// The platform's links into the application: the one it was opened with, and the ones that
// bring it to the front while it runs. Links come from outside the application and are
// untrusted text.
class IDeepLinkSource {
public:
    virtual ~IDeepLinkSource() = default;
    // The link the application was started from; empty when it was started normally.
    virtual const std::string& LaunchUrl() const = 0;
    // Raised with every link that opens the running application.
    virtual Engine::Event<const std::string&>& UrlOpened() = 0;
};

// The current world's source (the simulation in this build).
IDeepLinkSource& CurrentDeepLinkSource();

}  // namespace Platform
