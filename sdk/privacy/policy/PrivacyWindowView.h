/*
 * Holds one window of the privacy popup as a component that can be filled with texts, resized and
 * connected to callbacks without knowing how it was built. A builder collects the pieces in Parts
 * and passes them to Setup, which must come before the other calls. After that the owner sets
 * texts and icon, sizes the popup and adds handlers, whose subscriptions live in the view itself.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace Engine

namespace OrvixSDK::Module::PrivacyPolicy {

// One layout of the privacy popup (portrait or landscape): its buttons, texts and icon, and the
// popup rectangle sized relative to the window it sits in.
class PrivacyWindowView final : public Engine::Component {
public:
    // Carries plain pointers from the builder to Setup and owns nothing. A part left null is
    // skipped by the view's methods.
    struct Parts {
        Engine::Button* acceptButton = nullptr;
        Engine::Button* privacyLinkButton = nullptr;
        Engine::Button* termsLinkButton = nullptr;
        Engine::Text* header = nullptr;
        Engine::Text* description = nullptr;
        Engine::Text* privacyLink = nullptr;
        Engine::Text* termsLink = nullptr;
        Engine::Text* accept = nullptr;
        Engine::Image* icon = nullptr;
        Engine::RectTransform* popupRect = nullptr;
        // Shares of the window's size, where 1 means all of it; the limits below are applied after
        // them.
        float widthRelativeToScreen = 1, heightRelativeToScreen = 1;
        int maxWidth = 0, maxHeight = 0;  // 0 or less: unlimited
        bool landscape = false;
    };
    // Replaces all stored parts and sizes but leaves existing handlers subscribed to the previous
    // buttons.
    void Setup(const Parts& parts);

    void SetTexts(const std::string& header, const std::string& description, const std::string& privacyLink,
                  const std::string& termsLink, const std::string& accept);
    void SetIcon(const std::string& sprite);
    // The popup rectangle for a window of this size (in interface units).
    void Resize(float windowWidth, float windowHeight);
    void AddHandlers(std::function<void()> onAccept, std::function<void()> onPrivacy,
                     std::function<void()> onTerms);
    void RemoveHandlers();
    // Stays false after AddHandlers if none of the three buttons was present, since nothing was
    // subscribed.
    bool HasHandlers() const { return !_handlers.empty(); }

    bool IsLandscape() const { return _landscape; }
    // This and the getters below return null when the part was not supplied, so callers have to
    // check.
    Engine::Button* AcceptButton() const { return _acceptButton.Get(); }
    Engine::Button* PrivacyLinkButton() const { return _privacyLinkButton.Get(); }
    Engine::Button* TermsLinkButton() const { return _termsLinkButton.Get(); }
    Engine::Text* Description() const { return _descriptionText.Get(); }
    Engine::Text* Header() const { return _header.Get(); }
    Engine::Image* Icon() const { return _icon.Get(); }
    Engine::RectTransform* PopupRect() const { return _popupRect.Get(); }

private:
    Engine::Ref<Engine::Button> _acceptButton, _privacyLinkButton, _termsLinkButton;
    Engine::Ref<Engine::Text> _header, _descriptionText, _privacyLinkText, _termsLinkText, _acceptText;
    Engine::Ref<Engine::Image> _icon;
    Engine::Ref<Engine::RectTransform> _popupRect;
    float _widthRelativeToScreen = 1, _heightRelativeToScreen = 1;
    int _maxWidth = 0, _maxHeight = 0;
    bool _landscape = false;
    // Holds the click subscriptions. Clearing it, or destroying the view, ends them, so the
    // callbacks are not called through this view afterwards.
    std::vector<Engine::Subscription> _handlers;
};

}  // namespace OrvixSDK::Module::PrivacyPolicy
