/*
 * Shows a web page as an in-game screen while the address goes to the system browser. Show checks
 * and records the address, builds the page and then tries to open the browser; RequestClose or
 * OnDestroy takes the page down. The _page reference doubles as the shown state, and ApplyFrame
 * places the body whenever the page is built or the frame changes.
 */
#include "platform/sim/SimWebView.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UI.h"

namespace Platform {

using Engine::Color;
using Engine::RectTransform;
using Engine::Vector2;

SimWebViewOutbox& CurrentWebViewOutbox() {
    return Engine::World::Current().Module<SimWebViewOutbox>();
}

// Both parts of the handle are the same object, since SimWebView is a component as well as an
// IWebView.
WebViewHandle CreateWebView(Engine::GameObject& host) {
    auto* view = host.AddComponent<SimWebView>();
    return {view, view};
}

void SimWebView::Show(const std::string& url, const WebViewOptions& options) {
    // A second Show while a page is up is dropped whole: the new address is neither recorded nor
    // opened.
    if (IsShown()) return;
    SimWebViewOutbox& outbox = CurrentWebViewOutbox();
    if (!SystemBrowser::IsWebAddress(url)) {
        // A refused address builds no page, so IsShown stays false and a later RequestClose does
        // nothing.
        outbox.refused.push_back(url);
        if (OnPageLoadError) OnPageLoadError(-1, "only http and https addresses are opened");
        return;
    }
    outbox.loaded.push_back(url);
    BuildPage(url, options);
    // The page stays up even when no browser opens; the player still closes it with the button.
    if (!SystemBrowser::Open(url)) Engine::Debug::Log("Web view: no system browser here; the address is recorded only");
}

void SimWebView::BuildPage(const std::string& url, const WebViewOptions& options) {
    Engine::World& world = Engine::World::Current();
    Engine::GameObject* root = Engine::UI::CreateCanvas("WebView", kSortingOrder);
    // The page outlives scene changes as its own root object, not as a child of the host, which is
    // why OnDestroy has to remove it explicitly.
    world.DontDestroyOnLoad(root);
    _page = root;
    // The button needs an event system to receive clicks. One added here sits on the page's root
    // and goes away with it.
    if (!Engine::EventSystem::Current()) root->AddComponent<Engine::EventSystem>();

    Engine::GameObject* body = Engine::UI::CreateObject("Page", root->GetTransform());
    _body = body;
    auto* background = body->AddComponent<Engine::Image>();
    background->SetColor({0.97f, 0.96f, 0.93f, 1});
    background->SetRaycastTarget(true);  // the page takes every touch meant for what is below

    constexpr float kToolbar = 120;
    RectTransform* bar = Engine::UI::Rect(Engine::UI::CreateObject("Toolbar", body->GetTransform()));
    bar->SetAnchorMin({0, 1});
    bar->SetAnchorMax({1, 1});
    bar->SetPivot({0.5f, 1});
    // The anchors already span the full width, so the width delta is 0. With the pivot on the top
    // edge, the 120 units extend downwards.
    bar->SetSizeDelta({0, kToolbar});
    bar->SetAnchoredPosition({0, 0});
    bar->GetGameObject()->AddComponent<Engine::Image>()->SetColor(options.toolbarColor);

    RectTransform* title = Engine::UI::Rect(Engine::UI::CreateObject("Title", bar));
    title->SetAnchorMin({0, 0});
    title->SetAnchorMax({1, 1});
    title->SetOffsetMin({32, 0});
    // The button takes 220 units plus a margin of 20 on the right, so an inset of 260 leaves a gap
    // of 20 between title and button.
    title->SetOffsetMax({-260, 0});
    auto* titleText = title->GetGameObject()->AddComponent<Engine::Text>();
    titleText->SetText(SystemBrowser::HostOf(url));
    titleText->SetFontSize(40);
    titleText->SetColor(options.titleColor);
    titleText->SetAlignment(Engine::TextAnchor::MiddleLeft);
    titleText->SetRaycastTarget(false);

    RectTransform* close = Engine::UI::Rect(Engine::UI::CreateObject("CloseButton", bar));
    close->SetAnchorMin({1, 0.5f});
    close->SetAnchorMax({1, 0.5f});
    close->SetPivot({1, 0.5f});
    close->SetSizeDelta({220, 84});
    close->SetAnchoredPosition({-20, 0});
    auto* plate = close->GetGameObject()->AddComponent<Engine::Image>();
    plate->SetSprite("button");
    plate->SetColor({1.0f, 0.8f, 0.2f, 1});
    auto* button = close->GetGameObject()->AddComponent<Engine::Button>();
    button->SetTargetGraphic(plate);
    // The handler holds a bare this and is never unsubscribed; OnDestroy destroys the page, and
    // the button with it, when this component goes.
    button->OnClick().SubscribeForever([this] { RequestClose(); });
    RectTransform* label = Engine::UI::Rect(Engine::UI::CreateObject("Text", close));
    label->SetAnchorMin({0, 0});
    label->SetAnchorMax({1, 1});
    label->SetSizeDelta({0, 0});
    auto* labelText = label->GetGameObject()->AddComponent<Engine::Text>();
    labelText->SetText(options.doneButtonText);
    labelText->SetFontSize(38);
    labelText->SetColor({0.3f, 0.18f, 0.08f, 1});
    labelText->SetAlignment(Engine::TextAnchor::MiddleCenter);
    // The label covers the whole button, so it must let touches through to the plate, the button's
    // target graphic.
    labelText->SetRaycastTarget(false);

    RectTransform* note = Engine::UI::Rect(Engine::UI::CreateObject("Note", body->GetTransform()));
    note->SetAnchorMin({0, 0});
    note->SetAnchorMax({1, 1});
    note->SetOffsetMin({60, 60});
    // The top inset is 180: the toolbar's 120 plus the same margin of 60 used on the other sides.
    note->SetOffsetMax({-60, -kToolbar - 60});
    auto* noteText = note->GetGameObject()->AddComponent<Engine::Text>();
    noteText->SetText(options.openedOutsideText);
    noteText->SetFontSize(44);
    noteText->SetColor({0.3f, 0.18f, 0.08f, 1});
    noteText->SetAlignment(Engine::TextAnchor::MiddleCenter);
    noteText->SetRaycastTarget(false);

    // Needs _body to be set, and picks up a frame given before Show.
    ApplyFrame();
}

// The frame is kept even when no page is up, and it remains for later pages.
void SimWebView::SetFrame(const WebViewFrame& frame) {
    _frame = frame;
    ApplyFrame();
}

void SimWebView::ApplyFrame() {
    Engine::GameObject* body = _body.Get();
    if (!body) return;
    RectTransform* rect = Engine::UI::Rect(body);
    const int w = Engine::Application::ScreenWidth(), h = Engine::Application::ScreenHeight();
    WebViewFrame f = _frame;
    // A frame without a positive width and height means the whole screen; the stored _frame is
    // left as it was.
    if (f.width <= 0 || f.height <= 0) f = {0, 0, w, h};
    // The frame counts from the top left; the canvas from the bottom left.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    // On a 1080 by 1920 screen, a frame at (0, 100) sized 1080 by 1600 leaves 1920 - 100 - 1600 =
    // 220 below and 100 above. The upper offsets are negative because they are measured inwards
    // from the top right anchor.
    rect->SetOffsetMin({static_cast<float>(f.x), static_cast<float>(h - f.y - f.height)});
    rect->SetOffsetMax({-static_cast<float>(w - f.x - f.width), -static_cast<float>(f.y)});
}

void SimWebView::RequestClose() {
    if (!IsShown()) return;
    // An unset ShouldClose allows closing; one that returns false keeps the page and leaves the
    // closed count alone.
    if (ShouldClose && !ShouldClose()) return;
    if (Engine::GameObject* page = _page.Get()) Engine::World::Current().Destroy(page);
    // Clearing the references makes IsShown false at once, so a repeated press returns early and
    // closed counts each page once.
    _page = nullptr;
    _body = nullptr;
    ++CurrentWebViewOutbox().closed;
}

// Unlike RequestClose, this neither asks ShouldClose nor adds to the closed count.
void SimWebView::OnDestroy() {
    if (Engine::GameObject* page = _page.Get()) Engine::World::Current().Destroy(page);
    _page = nullptr;
}

}  // namespace Platform
