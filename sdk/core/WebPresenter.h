#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace OrvixSDK {

// Shows a web page (the privacy policy, the terms) in the app.
class IWebPresenter {
public:
    virtual ~IWebPresenter() = default;
    virtual void Show(const std::string& url) = 0;
};

// Hands a web address to the system browser. Only http and https addresses are passed on;
// the opener is the platform's (none on the headless desktop: the address is only logged).
class NativeWebPresenter final : public Engine::Component, public IWebPresenter {
public:
    using Opener = std::function<void(const std::string& url)>;
    void Show(const std::string& url) override;
    static void SetOpener(Opener opener);
    const std::string& LastShownUrl() const { return _last; }

private:
    std::string _last;
};

}  // namespace OrvixSDK
