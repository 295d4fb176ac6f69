#pragma once

#include <memory>
#include <string>

#include "sdk/core/IAdvertisingInspectorInfo.h"

namespace OrvixSDK::Module::Advertising {

class AdvertisingManager;

// The ad state for the SDK inspector: whether the mediation is up, and per ad type whether an ad
// is ready and which reasons lock it. Reads the manager; keeps nothing of its own.
class AdvertisingInspectorInfo final : public IAdvertisingInspectorInfo {
public:
    explicit AdvertisingInspectorInfo(std::weak_ptr<const AdvertisingManager> manager)
        : _manager(std::move(manager)) {}
    void DescribeForInspector(std::string& out) const override;

private:
    std::weak_ptr<const AdvertisingManager> _manager;
};

}  // namespace OrvixSDK::Module::Advertising
