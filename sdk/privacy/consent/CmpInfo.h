#pragma once

#include <string>

#include "sdk/analytics/TopicInterfaces.h"

namespace OrvixSDK::Module::AdMob {

// One consent form: made with the form's number when the form is about to show, refreshed by
// Update once it has closed.
class CmpInfo final : public Analytics::ICmpInfo {
public:
    explicit CmpInfo(int num) : _num(num) {}

    const std::string& TcfString() const override { return _tcfString; }
    const std::string& AdditionalConsents() const override { return _additionalConsents; }
    int Num() const override { return _num; }
    float Time() const override { return _time; }
    Analytics::AnalyticsProperties ToProperties() const override;

    // Reads the consent strings the platform has stored and the current time.
    void Update();

private:
    std::string _tcfString;
    std::string _additionalConsents;
    int _num = 1;
    float _time = 0;
};

}  // namespace OrvixSDK::Module::AdMob
