#pragma once

#include <functional>
#include <string>

#include "platform/engine/Math.h"

namespace Engine {
class Component;
class GameObject;
}  // namespace Engine

namespace Platform {

// Where an embedded web view sits, in screen pixels from the top left.
struct WebViewFrame {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WebViewFrame&) const = default;
};

// How the embedded view's toolbar looks and what the page may do.
struct WebViewOptions {
    bool navigationButtons = true;
    std::string doneButtonText = "CLOSE";
    Engine::Color toolbarColor = Engine::Color::White();
    Engine::Color titleColor = Engine::Color::Black();
    bool zoomEnabled = true;
    float animationSeconds = 0.4f;
    // The line the page shows while the address is open outside the app (a localized text).
    std::string openedOutsideText;
};

// One embedded in-app web view: a page with a toolbar and a done button. Created closed; Show
// loads the address; the done button (or the system back action) asks ShouldClose, and the
// view closes only when the answer is yes. Only http and https addresses are loaded: any other
// is reported through OnPageLoadError and nothing is opened.
class IWebView {
public:
    virtual ~IWebView() = default;
    virtual void Show(const std::string& url, const WebViewOptions& options) = 0;
    virtual void SetFrame(const WebViewFrame& frame) = 0;
    virtual bool IsShown() const = 0;
    // Called when the user asks to close; true lets the view close.
    std::function<bool()> ShouldClose;
    // The address could not be loaded (status, message); the view stays open.
    std::function<void(int status, const std::string& message)> OnPageLoadError;
};

// The system browser. On the desktop the backend installs an opener (SDL); headless there is
// none and the address is only recorded. Only http and https addresses are passed on.
class SystemBrowser {
public:
    using Opener = std::function<bool(const std::string& url)>;
    static void SetOpener(Opener opener);
    // False when the address is refused or nothing could open it.
    static bool Open(const std::string& url);
    static bool IsWebAddress(const std::string& url);
    // "example.com" from "https://example.com/privacy"; empty when there is none. Credentials
    // before an '@' are not part of the host and never returned.
    static std::string HostOf(const std::string& url);
};

// This platform's embedded web view, made on `host` and closed until Show. It is a component of
// `host` (both pointers name the same object): destroying that component, or `host`, closes it.
struct WebViewHandle {
    Engine::Component* component = nullptr;
    IWebView* view = nullptr;
};
WebViewHandle CreateWebView(Engine::GameObject& host);

}  // namespace Platform
