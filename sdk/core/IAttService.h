#pragma once

#include "platform/engine/Routine.h"

namespace OrvixSDK {

// Whether user tracking is permitted, and the platform's authorization request.
class IAttService {
public:
    virtual ~IAttService() = default;
    virtual bool IsTrackingEnabled() const = 0;
    virtual Engine::Routine RequestAttAuthorization() = 0;
};

}  // namespace OrvixSDK
