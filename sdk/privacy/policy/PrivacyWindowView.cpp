/*
 * Fills, sizes and wires up one window of the privacy popup from the parts it was given. Setup
 * stores them first; until then the other methods find no parts and do nothing visible. Each part
 * is checked before use, so a window lacking one still works with the rest.
 */
#include "sdk/privacy/policy/PrivacyWindowView.h"

#include <cmath>

#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace OrvixSDK::Module::PrivacyPolicy {

void PrivacyWindowView::Setup(const Parts& p) {
    _acceptButton = p.acceptButton;
    _privacyLinkButton = p.privacyLinkButton;
    _termsLinkButton = p.termsLinkButton;
    _header = p.header;
    _descriptionText = p.description;
    _privacyLinkText = p.privacyLink;
    _termsLinkText = p.termsLink;
    _acceptText = p.accept;
    _icon = p.icon;
    _popupRect = p.popupRect;
    _widthRelativeToScreen = p.widthRelativeToScreen;
    _heightRelativeToScreen = p.heightRelativeToScreen;
    _maxWidth = p.maxWidth;
    _maxHeight = p.maxHeight;
    _landscape = p.landscape;
}

void PrivacyWindowView::SetTexts(const std::string& header, const std::string& description,
                                 const std::string& privacyLink, const std::string& termsLink,
                                 const std::string& accept) {
    if (auto* t = _header.Get()) t->SetText(header);
    if (auto* t = _descriptionText.Get()) t->SetText(description);
    if (auto* t = _privacyLinkText.Get()) t->SetText(privacyLink);
    if (auto* t = _termsLinkText.Get()) t->SetText(termsLink);
    if (auto* t = _acceptText.Get()) t->SetText(accept);
}

void PrivacyWindowView::SetIcon(const std::string& sprite) {
    if (auto* icon = _icon.Get()) icon->SetSprite(sprite);
}

// Takes a share of the window, caps it, then drops the fraction so the size is in whole units.
// With shares 0.92 and 0.86 and limits 420 and 640, a 390 by 844 window gives 358.8 by 725.84,
// which becomes 358 by 640.
void PrivacyWindowView::Resize(float windowWidth, float windowHeight) {
    Engine::RectTransform* rect = _popupRect.Get();
    if (!rect) return;
    float w = windowWidth * _widthRelativeToScreen, h = windowHeight * _heightRelativeToScreen;
    if (_maxWidth > 0 && w > static_cast<float>(_maxWidth)) w = static_cast<float>(_maxWidth);
    if (_maxHeight > 0 && h > static_cast<float>(_maxHeight)) h = static_cast<float>(_maxHeight);
    rect->SetSizeDelta({std::trunc(w), std::trunc(h)});
}

void PrivacyWindowView::AddHandlers(std::function<void()> onAccept, std::function<void()> onPrivacy,
                                    std::function<void()> onTerms) {
    // Earlier handlers go first, so calling this twice does not make one press run two callbacks.
    RemoveHandlers();
    if (auto* b = _acceptButton.Get()) _handlers.push_back(b->OnClick().Subscribe(std::move(onAccept)));
    if (auto* b = _privacyLinkButton.Get()) _handlers.push_back(b->OnClick().Subscribe(std::move(onPrivacy)));
    if (auto* b = _termsLinkButton.Get()) _handlers.push_back(b->OnClick().Subscribe(std::move(onTerms)));
}

void PrivacyWindowView::RemoveHandlers() {
    _handlers.clear();  // each subscription unsubscribes as it goes
}

}  // namespace OrvixSDK::Module::PrivacyPolicy
