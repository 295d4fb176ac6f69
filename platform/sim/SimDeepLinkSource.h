#pragma once

#include <string>

#include "platform/engine/World.h"
#include "platform/services/IDeepLinkSource.h"

namespace Platform {

// Simulated links: per world, so every test starts without a launch link.
class SimDeepLinkSource final : public Engine::WorldModule, public IDeepLinkSource {
public:
    explicit SimDeepLinkSource(Engine::World&) {}

    const std::string& LaunchUrl() const override { return _launchUrl; }
    Engine::Event<const std::string&>& UrlOpened() override { return _urlOpened; }

    // The knobs: the link the application "was started from" (set before the SDK starts), and a
    // link that opens the running application now.
    void SetLaunchUrl(std::string url) { _launchUrl = std::move(url); }
    void Deliver(const std::string& url);

private:
    std::string _launchUrl;
    Engine::Event<const std::string&> _urlOpened;
};

}  // namespace Platform
