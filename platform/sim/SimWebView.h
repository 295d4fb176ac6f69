#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"
#include "platform/services/IWebView.h"

namespace Engine {
class Text;
class Button;
}  // namespace Engine

namespace Platform {

// What the simulated web views were asked to load, in order, for tests and the trace.
class SimWebViewOutbox final : public Engine::WorldModule {
public:
    explicit SimWebViewOutbox(Engine::World&) {}
    std::vector<std::string> loaded;  // addresses shown (web addresses only)
    std::vector<std::string> refused;  // addresses that were not web addresses
    int closed = 0;
};
SimWebViewOutbox& CurrentWebViewOutbox();

// The embedded web view of this platform. There is no browser engine inside the app, so the
// page is an in-game screen: a toolbar with the page's host as its title and the done button,
// and a body saying the page opened in the system browser, where the address is handed
// (SystemBrowser; headless nothing opens and the address is only recorded). The page is its
// own canvas, above every other, under the root object "WebView".
class SimWebView final : public Engine::Component, public IWebView {
public:
    static constexpr int kSortingOrder = 32000;

    void Show(const std::string& url, const WebViewOptions& options) override;
    void SetFrame(const WebViewFrame& frame) override;
    bool IsShown() const override { return _page.Get() != nullptr; }

    // The done button, as the player presses it (also the system back action).
    void RequestClose();
    const WebViewFrame& Frame() const { return _frame; }
    Engine::GameObject* Page() const { return _page.Get(); }

protected:
    void OnDestroy() override;

private:
    void BuildPage(const std::string& url, const WebViewOptions& options);
    void ApplyFrame();

    Engine::Ref<Engine::GameObject> _page;
    Engine::Ref<Engine::GameObject> _body;
    WebViewFrame _frame;
};

}  // namespace Platform
