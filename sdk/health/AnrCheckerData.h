#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/core/IAnrChecker.h"

namespace OrvixSDK::Module::Anr {

// One frame of a thread's stack.
struct StackTrace {
    std::string func;
    std::string file;
    int line = 0;
};

// One thread of a report.
struct ThreadData {
    std::string name;
    std::string state;
    bool supervised = false;
    std::vector<StackTrace> stack;
};

// A report of the native checker: {"title", "device", "name", "callstacks": [threads]}, main
// thread first. Missing fields keep their defaults; a field of the wrong type, text that is not
// JSON or breaks the size and depth bounds is an error.
class AnrCheckerData final : public IAnrCheckerData {
public:
    // Null on failure, with why in `error`.
    static std::shared_ptr<AnrCheckerData> Parse(std::string_view text, std::string* error);

    // The first thread's name (empty when there is none).
    std::string GetTitle() const override;
    std::string GetDevice() const override { return device; }
    // Built once: per thread "name:state; isSupervised:True; StackTrace: " then per frame
    // "func file:line; ", then a line break.
    std::string GetStackTrace() const override;

    std::string title;
    std::string device;
    std::string name;
    std::vector<ThreadData> callstacks;

private:
    mutable std::optional<std::string> _stackTrace;  // main thread only, like every report
};

}  // namespace OrvixSDK::Module::Anr
