#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "sdk/analytics/AnalyticsService.h"
#include "sdk/core/IEventFilter.h"
#include "sdk/core/ServiceLocator.h"
#include "sdk/remoteconfig/FilterData.h"

namespace OrvixSDK::Module::RemoteConfig {

// The parsed form of a filter value.
struct EventConfig {
    std::vector<std::string> BlockedEvents;
};

// An analytics service's event filter from its remote value: the listed events are blocked.
class EventFilter final : public IEventFilter {
public:
    explicit EventFilter(std::shared_ptr<const EventConfig> config);
    bool CanSendEvent(std::string_view eventName) const override;
    std::vector<std::string> GetBlockedEvents() const override;

private:
    std::shared_ptr<const EventConfig> _config;
    // Looked up by the event's name as it comes, without making a string of it.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_set<std::string, NameHash, std::equal_to<>> _blocked;
};

// Installs the remote event filters into the analytics filter's slots, from the defaults, at
// full initialization, and on every update of FilterData.
class RemoteEventControl {
public:
    explicit RemoteEventControl(IServiceLocator& locator);

    // A filter from a JSON value; null (logged) when it is not a {"BlockedEvents": [...]} object.
    static std::shared_ptr<EventFilter> BuildFilter(std::string_view service, const std::string& json);

private:
    void Install(const FilterData& data);

    IServiceLocator& _locator;
    std::shared_ptr<Analytics::IAnalyticsFilter> _filter;
    Engine::Subscription _updated;
};

// Reports the experiment groups to analytics on full initialization and every non-empty update.
class AbTestControl {
public:
    explicit AbTestControl(IServiceLocator& locator);
    void Dispose() { _updated.Reset(); }

private:
    void Report(const class AbTestData& data);

    IServiceLocator& _locator;
    Engine::Subscription _updated;
};

// Reads the experiment groups whenever the remote configuration's status changes.
class AbTestInstallerBase : public AbstractServiceInstaller {
public:
    InstallerPriority Priority() const override { return InstallerPriority::Default; }
    virtual void UpdateABTestData() = 0;

protected:
    void Install() override;

private:
    Engine::Subscription _statusChanged;
};

}  // namespace OrvixSDK::Module::RemoteConfig
