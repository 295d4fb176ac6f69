/*
 * Shows a web page in an in-app view, one at a time, and keeps the view's frame clear of the
 * system bars. Show remembers the address and Open checks it, creates the view, sets its
 * callbacks, options and frame, and then displays it. A size change reaches ApplyFrame through a
 * subscription, and a close request reaches OnShouldClose, which resets the state for the next
 * page. The installer adds the presenter to the SDK's game object if the core settings ask for it.
 */
#include "sdk/privacy/web/InAppWebPresenter.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Trace.h"
#include "platform/engine/World.h"
#include "sdk/core/DeviceServices.h"
#include "sdk/core/Orvix.h"

namespace OrvixSDK::Module::WebPresenter {

namespace {
// Only the scheme and the host go to the trace: paths and queries may carry personal data.
void TraceWeb(const char* event, const std::string& url) {
    if (!Engine::Trace::Enabled()) return;
    // An address without a colon is traced with an empty scheme.
    const size_t colon = url.find(':');
    Engine::Trace::Write("web", {{"event", event},
                                 {"scheme", colon == std::string::npos ? std::string() : url.substr(0, colon)},
                                 {"host", Platform::SystemBrowser::HostOf(url)}});
}
}  // namespace

// The presenter may be installed before the SDK has made its screen services: it looks again when
// a page opens, and warns only if a page opens without them.
void InAppWebPresenter::Start() {
    ConnectScreenServices();
}

bool InAppWebPresenter::ConnectScreenServices() {
    // A stored orientation service marks the connection as made, so repeated calls from Start and
    // Open subscribe to size changes only once.
    if (_orientation) return true;
    IServiceLocator& locator = Orvix::ServiceLocator();
    _screen = locator.Resolve<ScreenUtility>();
    _orientation = locator.Resolve<IScreenOrientationService>();
    if (!_orientation) return false;
    _sizeChanged = _orientation->OnSizeChanged().Subscribe([this](int, int) { ApplyFrame(); });
    return true;
}

void InAppWebPresenter::OnDestroy() {
    // The subscription's callback captures this, so it must end before the presenter goes away.
    _sizeChanged.Reset();
}

void InAppWebPresenter::Show(const std::string& url) {
    _url = url;
    Open(url);
}

void InAppWebPresenter::Open(const std::string& url) {
    if (WebView()) {
        Orvix::Logger().LogWarning("Can't open url '" + url + "', cause web view already displayed!");
        return;
    }
    // Other schemes (file:, intent:, javascript:) could open local files or run code.
    if (!Platform::SystemBrowser::IsWebAddress(url)) {
        Orvix::Logger().LogError("Web presenter: refused to open a non-web address");
        TraceWeb("refused", url);
        _url.clear();
        return;
    }
    if (!ConnectScreenServices()) {
        Orvix::Logger().LogWarning(
            "ScreenOrientationService is null! Screen size change will be ignored! Probably called before Orvix "
            "initialization");
    }
    const Platform::WebViewHandle handle = Platform::CreateWebView(*GetGameObject());
    Platform::IWebView* view = handle.view;
    _webViewComponent = handle.component;
    _webView = view;
    // The callbacks are set before the page is shown, so that an early load error or close request
    // already finds them.
    view->ShouldClose = [this] { return OnShouldClose(); };
    view->OnPageLoadError = [this](int status, const std::string& message) { OnPageLoadError(status, message); };

    Platform::WebViewOptions options;
    options.navigationButtons = true;
    options.doneButtonText = "CLOSE";
    options.toolbarColor = Engine::Color::White();
    options.titleColor = Engine::Color::Black();
    options.zoomEnabled = true;
    options.animationSeconds = 0.4f;
    auto l = Orvix::ServiceLocator().Resolve<LocalizationManager>();
    const std::string key = "Orvix.Web.OpenedOutside";
    const std::string localized = l ? l->Get(key) : key;
    // Getting the key itself back counts as no translation, as does a missing localization
    // manager; both lead to the English text.
    options.openedOutsideText = localized == key ? "The page has opened in your browser." : localized;
    ApplyFrame();
    view->Show(url, options);

    _isWebViewActive = true;
    TraceWeb("shown", url);
    _onShowed.Invoke();
}

// Without an open view this does nothing, so size changes between pages are harmless. The system
// bar insets are cut to whole numbers and taken off the screen size: 1080 by 2400 with a top inset
// of 80 and a bottom one of 48 gives y 80 and height 2272.
void InAppWebPresenter::ApplyFrame() {
    Platform::IWebView* view = WebView();
    if (!view) return;
    // Stands in when no screen utility was resolved; the insets are then zero and the frame covers
    // the full size it reports.
    ScreenUtility fallback;
    const ScreenUtility& screen = _screen ? *_screen : fallback;
    const ScreenInsets i = _screen ? screen.SystemBarInsets() : ScreenInsets{};
    Platform::WebViewFrame frame;
    frame.x = static_cast<int>(i.left);
    frame.y = static_cast<int>(i.top);
    frame.width = screen.Width() - static_cast<int>(i.left) - static_cast<int>(i.right);
    frame.height = screen.Height() - static_cast<int>(i.top) - static_cast<int>(i.bottom);
    view->SetFrame(frame);
}

void InAppWebPresenter::OnPageLoadError(int status, const std::string& message) {
    Orvix::Logger().LogError("URL '" + _url + "' load failed with status '" + std::to_string(status) +
                             "', error: '" + message + "'");
}

// The order matters: the address is traced before it is cleared, and listeners are told last, when
// the view references and the active flag are already reset. A listener therefore sees the
// presenter as closed. Returning true lets the close go ahead.
bool InAppWebPresenter::OnShouldClose() {
    if (Engine::Component* view = _webViewComponent.Get()) {
        // Deferred to the end of the frame: the view is still inside its own close request.
        Engine::World::Current().Destroy(view);
    }
    _webViewComponent = nullptr;
    _webView = nullptr;
    TraceWeb("closed", _url);
    _url.clear();
    _isWebViewActive = false;
    _onClosed.Invoke();
    return true;
}

void WebPresenterInstaller::Install() {
    auto* presenter = Orvix::GameObject()->AddComponent<InAppWebPresenter>();
    // Both interfaces are bound to the same component, so callers of either share one view and one
    // state.
    ServiceLocator()->Bind<IWebPresenter>(*static_cast<IWebPresenter*>(presenter));
    ServiceLocator()->Bind<IWebView>(*static_cast<IWebView*>(presenter));
}

void WebPresenterConfiguration::Configure() {
    // With the setting off no installer is added, and this module binds no web presenter.
    if (!SettingsAssets::Get<CoreSettings>()->UseInAppWebPresenter) return;
    Orvix::ServiceLocator().AddInstaller(std::make_shared<WebPresenterInstaller>());
}

}  // namespace OrvixSDK::Module::WebPresenter
