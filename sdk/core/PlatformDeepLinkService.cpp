/*
 * Turns links from the platform into deep-link data. Initialise handles the launch link first,
 * then subscribes to links opened later; both go through Accept, which parses the link, stores it
 * in the startup or last-foreground data and raises the activation. The installer binds the
 * service and then initialises it.
 */
#include "sdk/core/PlatformDeepLinkService.h"

#include <fmt/core.h>

#include "sdk/core/Logger.h"
#include "sdk/core/Orvix.h"

namespace OrvixSDK {

const std::string& PlatformDeepLinkData::Empty() {
    static const std::string empty;
    return empty;
}

bool PlatformDeepLinkData::SetLink(const std::string& link) {
    // Parsed before any member is written, so a refused link leaves the previous link, address and
    // data as they were.
    std::optional<DeepLinkUri> uri = DeepLinkUri::Parse(link);
    if (!uri) return false;
    DeepLinkDataMap data;
    for (auto& [key, value] : uri->QueryParameters) data[key] = value;
    _link = link;
    _uri = std::move(uri);
    SetData(std::move(data));
    return true;
}

void PlatformDeepLinkData::ClearData() {
    MutableDeepLinkData::ClearData();
    _link.clear();
    _uri.reset();
}

void PlatformDeepLinkService::Initialise() {
    // Without this check a second call would accept the launch link again.
    if (IsInitialised()) return;
    AbstractDeepLinkService::Initialise();
    Platform::IDeepLinkSource& source = _source ? *_source : Platform::CurrentDeepLinkSource();
    const std::string& launch = source.LaunchUrl();
    if (!launch.empty()) Accept(launch, MutableStartupData());
    _urlOpened = source.UrlOpened().Subscribe(
        [this](const std::string& link) { Accept(link, MutableLastForegroundData()); });
}

void PlatformDeepLinkService::Dispose() {
    // The callback captures this, so the subscription must not outlive the service.
    _urlOpened.Reset();
    AbstractDeepLinkService::Dispose();
}

void PlatformDeepLinkService::Accept(const std::string& link, PlatformDeepLinkData& data) {
    if (!data.SetLink(link)) {
        // The text is untrusted (and may carry tokens): only its size is logged.
        SdkLog().LogWarning(fmt::format("[DeepLink] Ignored a malformed {} link ({} characters)",
                                        DeepLinkTypeName(data.Type()), link.size()));
        return;
    }
    // Path and query may carry tokens: only where the link leads is logged.
    SdkLog().LogInfo(fmt::format("[DeepLink] {} link: {}://{}", DeepLinkTypeName(data.Type()), data.Scheme(),
                                 data.Host()));
    // Raised last, so handlers already see the new link and its parameters.
    data.InvokeActivated();
}

void PlatformDeepLinkInstaller::Install() {
    auto service = std::make_shared<PlatformDeepLinkService>();
    // Bound before it is initialised, because a launch link raises its activation inside
    // Initialise, and a handler may want to resolve the service.
    ServiceLocator()->Bind<IPlatformDeepLinkService>(std::shared_ptr<IPlatformDeepLinkService>(service));
    service->Initialise();
}

void DeepLinkConfiguration::Configure() {
    Orvix::ServiceLocator().AddInstaller(std::make_shared<PlatformDeepLinkInstaller>());
}

}  // namespace OrvixSDK
