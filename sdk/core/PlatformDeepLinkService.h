#pragma once

#include <optional>
#include <string>

#include "platform/engine/Event.h"
#include "platform/services/IDeepLinkSource.h"
#include "sdk/core/DeepLink.h"
#include "sdk/core/DeepLinkUri.h"
#include "sdk/core/ServiceLocator.h"

namespace OrvixSDK {

// A link the platform opened the application with; its query parameters are the data (texts).
class IPlatformDeepLinkData : public virtual IDeepLinkData {
public:
    // The link as received; empty until a link arrives.
    virtual const std::string& Link() const = 0;
    // The parsed link; null until a link arrives.
    virtual const DeepLinkUri* Uri() const = 0;
    virtual const std::string& Host() const = 0;
    virtual const std::string& Path() const = 0;
    virtual const std::string& Scheme() const = 0;
};

// A link the platform delivered, with its parsed address.
class PlatformDeepLinkData final : public MutableDeepLinkData, public IPlatformDeepLinkData {
public:
    explicit PlatformDeepLinkData(DeepLinkType type) : MutableDeepLinkData(type) {}

    const std::string& Link() const override { return _link; }
    const DeepLinkUri* Uri() const override { return _uri ? &*_uri : nullptr; }
    const std::string& Host() const override { return _uri ? _uri->Host : Empty(); }
    const std::string& Path() const override { return _uri ? _uri->Path : Empty(); }
    const std::string& Scheme() const override { return _uri ? _uri->Scheme : Empty(); }

    // Takes a new link: false, and nothing changed, when it is not a well-formed link. A
    // repeated query parameter keeps its last value.
    bool SetLink(const std::string& link);
    void ClearData() override;

private:
    static const std::string& Empty();
    std::string _link;
    std::optional<DeepLinkUri> _uri;
};

// The deep-link service of the platform's own links.
using IPlatformDeepLinkService = IDeepLinkService<IPlatformDeepLinkData>;

// The links the platform delivers: the launch link becomes the startup data, every later link
// the last-foreground data; each accepted link activates its data. Malformed links are logged
// (without their text) and ignored. The platform gives no install links.
class PlatformDeepLinkService final
    : public AbstractDeepLinkService<IPlatformDeepLinkData, PlatformDeepLinkData> {
public:
    // The source defaults to the current world's platform source.
    explicit PlatformDeepLinkService(Platform::IDeepLinkSource* source = nullptr) : _source(source) {}

    void Initialise() override;
    void Dispose() override;

private:
    void Accept(const std::string& link, PlatformDeepLinkData& data);

    Platform::IDeepLinkSource* _source;
    Engine::Subscription _urlOpened;
};

// Binds the platform deep-link service and starts it at once, so no link is missed.
class PlatformDeepLinkInstaller final : public AbstractServiceInstaller {
public:
    InstallerPriority Priority() const override { return InstallerPriority::Instant; }

protected:
    void Install() override;
};

// The deep-link installer's entry in the SDK's module list.
struct DeepLinkConfiguration {
    // Registers the deep-link installer with the SDK (the earliest registration of all).
    static void Configure();
};

}  // namespace OrvixSDK
