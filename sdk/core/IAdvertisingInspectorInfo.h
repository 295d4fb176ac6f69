#pragma once

#include <string>

namespace OrvixSDK {

// What the advertising module shows in the SDK inspector (ad state and locks); the advertising
// module binds it when it is in the build.
class IAdvertisingInspectorInfo {
public:
    virtual ~IAdvertisingInspectorInfo() = default;
    // Appends lines of text, each ending in '\n'.
    virtual void DescribeForInspector(std::string& out) const = 0;
};

}  // namespace OrvixSDK
