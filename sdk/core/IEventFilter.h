#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace OrvixSDK {

// Decides which events an analytics service may send (filled from remote configuration).
class IEventFilter {
public:
    virtual ~IEventFilter() = default;
    virtual bool CanSendEvent(std::string_view eventName) const = 0;
    virtual std::vector<std::string> GetBlockedEvents() const = 0;
};

}  // namespace OrvixSDK
