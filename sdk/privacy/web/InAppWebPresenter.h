#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Ref.h"
#include "platform/services/IWebView.h"
#include "sdk/core/SdkEvent.h"
#include "sdk/core/ServiceLocator.h"
#include "sdk/core/WebPresenter.h"


namespace OrvixSDK {

class IScreenOrientationService;
class ScreenUtility;

// Tells listeners (the advertising façade's ad locks) while a web page is open.
class IWebView {
public:
    virtual ~IWebView() = default;
    virtual SdkEvent<>& OnShowed() = 0;
    virtual SdkEvent<>& OnClosed() = 0;
};

namespace Module::WebPresenter {

// Opens pages in the platform's embedded web view, inside the system bars, one at a time.
class InAppWebPresenter final : public Engine::Component, public IWebPresenter, public IWebView {
public:
    void Show(const std::string& url) override;
    SdkEvent<>& OnShowed() override { return _onShowed; }
    SdkEvent<>& OnClosed() override { return _onClosed; }

    bool IsWebViewActive() const { return _isWebViewActive; }
    const std::string& Url() const { return _url; }
    // The open view, or null.
    Platform::IWebView* WebView() const { return _webViewComponent.Get() ? _webView : nullptr; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Open(const std::string& url);
    // Finds the screen services once the SDK has made them; true when the size events are followed.
    bool ConnectScreenServices();
    void ApplyFrame();
    bool OnShouldClose();
    void OnPageLoadError(int status, const std::string& message);

    Engine::Ref<Engine::Component> _webViewComponent;  // the view's lifetime
    Platform::IWebView* _webView = nullptr;
    std::shared_ptr<IScreenOrientationService> _orientation;
    std::shared_ptr<ScreenUtility> _screen;
    Engine::Subscription _sizeChanged;
    bool _isWebViewActive = false;
    std::string _url;
    SdkEvent<> _onShowed;
    SdkEvent<> _onClosed;
};

// Binds the presenter as IWebPresenter and IWebView; installs at once.
class WebPresenterInstaller final : public AbstractServiceInstaller {
public:
    InstallerPriority Priority() const override { return InstallerPriority::Instant; }

protected:
    void Install() override;
};

// The in-app web presenter's entry in the SDK's module list.
struct WebPresenterConfiguration {
    // Registers the installer when the core settings ask for the in-app presenter.
    static void Configure();
};

}  // namespace Module::WebPresenter
}  // namespace OrvixSDK
